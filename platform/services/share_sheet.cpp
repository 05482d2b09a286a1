/*
 * Saves a share as files in a folder. shareImageWithText creates the folder if needed, scans it
 * for the next number, copies the image under that number and then writes the text beside it. The
 * numbering is stored nowhere but in the file names, so it carries on from one run to the next.
 */
#include "platform/services/share_sheet.hpp"

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/storage/background_writer.hpp"
#include "platform/storage/data_files.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "share-";

std::string baseName(int number) {
    char buf[32];
    // Four digits are a minimum, not a limit: 7 gives "share-0007" and 12345 gives "share-12345".
    std::snprintf(buf, sizeof buf, "share-%04d", number);
    return buf;
}

// One more than the highest "share-N.*" number in the folder (1 for an empty folder).
int nextNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string stem = it->path().stem().string();
        if (stem.size() <= kPrefix.size() || stem.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        int n = 0;
        bool digits = true;
        for (size_t i = kPrefix.size(); i < stem.size() && digits; ++i) {
            // The size is tested before a digit is added, so n has at most nine digits and fits an
            // int. A longer number, as in "share-1234567890", is ignored.
            if (stem[i] < '0' || stem[i] > '9' || n > 99'999'999) digits = false;
            else n = n * 10 + (stem[i] - '0');
        }
        if (digits && n > highest) highest = n;
    }
    return highest + 1;
}

}  // namespace

fs::path LocalShareSheet::folder() const {
    if (engine_.dataFolder().empty()) return {};
    return engine_.dataFolder() / "shares";
}

void LocalShareSheet::shareImageWithText(std::string_view text, const fs::path& image) {
    const fs::path dir = folder();
    if (dir.empty()) {
        logError("Share not saved (no data folder): " + std::string(text));
        return;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        logError("Share not saved: cannot create " + dir.string() + ": " + ec.message());
        return;
    }
    // One number serves both files, so the image and its text pair up by name. It is taken before
    // the copy, which would itself raise the next number.
    const std::string base = baseName(nextNumber(dir));
    // A screenshot may still be on its way to the disk: share it once it is whole.
    if (!image.empty()) waitForBackgroundWrite(image);

    if (!image.empty() && fs::is_regular_file(image, ec)) {
        const std::string ext = image.has_extension() ? image.extension().string() : ".png";
        const fs::path copy = dir / (base + ext);
        if (fs::copy_file(image, copy, fs::copy_options::overwrite_existing, ec))
            log("Shared image copied to " + copy.string());
        else
            logError("Share image " + image.string() + " could not be copied to " + copy.string() + ": " +
                     ec.message());
    } else {
        logWarning("Share image not found: " + (image.empty() ? std::string("(none given)") : image.string()));
    }

    const fs::path textFile = dir / (base + ".txt");
    if (writeFileAtomic(textFile, text)) log("Shared text written to " + textFile.string());
}

}  // namespace platform
