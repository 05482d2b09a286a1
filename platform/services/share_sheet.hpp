#pragma once
// Sharing an image with a line of text through the device's share dialog.
#include <filesystem>
#include <string_view>

namespace platform {

class Engine;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareImageWithText(std::string_view text, const std::filesystem::path& image) = 0;
};

// No share dialog: each share goes into the data folder's "shares" folder as
// "share-0001.txt" (the text) plus "share-0001.<image extension>" (a copy of the image),
// numbered on from the highest share already there. A missing image logs a warning and
// the text is still written.
class LocalShareSheet final : public ShareSheet {
public:
    explicit LocalShareSheet(Engine& engine) : engine_(engine) {}
    void shareImageWithText(std::string_view text, const std::filesystem::path& image) override;

    // Where the shares go (empty when the engine has no data folder).
    std::filesystem::path folder() const;

private:
    Engine& engine_;
};

}  // namespace platform
