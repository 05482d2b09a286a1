/*
 * Passes strings and image bytes from the program's memory to JavaScript, which opens the tab,
 * shares the picture or downloads it.
 */
#include "frontend/web/browser_page.hpp"

#include <emscripten.h>

#include <string>

namespace frontend::web {

void openInNewTab(std::string_view url) {
    // A string_view need not end in a zero byte, which UTF8ToString relies on, hence the copy.
    const std::string link(url);
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, link.c_str());
}

void shareOrDownload(std::string_view text, const std::string& pngBytes, std::string_view fileName) {
    const std::string message(text), name(fileName);
    // slice() copies the bytes out of the heap, because sharing goes on after this call has
    // returned and the C++ buffers may be gone.
    EM_ASM(
        {
            const text = UTF8ToString($0);
            const bytes = HEAPU8.slice($1, $1 + $2);
            const name = UTF8ToString($3);
            const blob = new Blob([bytes], {type : 'image/png'});
            const file = new File([blob], name, {type : 'image/png'});
            const download = () => {
                const a = document.createElement('a');
                a.href = URL.createObjectURL(blob);
                a.download = name;
                document.body.appendChild(a);
                a.click();
                a.remove();
                setTimeout(() => URL.revokeObjectURL(a.href), 10000);
            };
            if (navigator.canShare && navigator.canShare({files : [file]})) {
                // A rejected share falls back to the download.
                navigator.share({text : text, files : [file]}).catch(download);
            } else {
                download();
            }
        },
        message.c_str(), pngBytes.data(), int(pngBytes.size()), name.c_str());
}

}  // namespace frontend::web
