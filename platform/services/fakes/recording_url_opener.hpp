#pragma once
// Test double for the URL opener: records every URL asked for (allowed or not).
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/url_opener.hpp"

namespace platform {

class RecordingUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> urls;
    void open(std::string_view url) override { urls.emplace_back(url); }
};

}  // namespace platform
