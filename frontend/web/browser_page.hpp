#pragma once
// What the page around a browser build does for the game: open a link in a new tab, and
// hand a share to the browser's share dialog (or download it where there is none).
#include <string>
#include <string_view>

namespace frontend::web {

void openInNewTab(std::string_view url);
// Shares the image (PNG bytes) with the text; where the browser cannot share files, the
// image is downloaded under `fileName` instead.
void shareOrDownload(std::string_view text, const std::string& pngBytes, std::string_view fileName);

}  // namespace frontend::web
