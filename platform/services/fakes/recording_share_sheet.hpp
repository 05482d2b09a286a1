#pragma once
// Test double for the share sheet: records each share.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/share_sheet.hpp"

namespace platform {

class RecordingShareSheet final : public ShareSheet {
public:
    struct Share {
        std::string text;
        std::filesystem::path image;
    };
    std::vector<Share> shares;

    void shareImageWithText(std::string_view text, const std::filesystem::path& image) override {
        shares.push_back({std::string(text), image});
    }
};

}  // namespace platform
