/*
 * Builds an application/x-www-form-urlencoded body from the names and values of form fields,
 * escaping both, with a space sent as %20 and not as a plus sign.
 */
#include "platform/services/http_client.hpp"

namespace platform {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High four bits first, then the low four: the UTF-8 letter é, bytes C3 A9, becomes
            // %C3%A9.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
}

}  // namespace

std::string urlEncodeForm(const std::vector<HttpFormField>& fields) {
    std::string out;
    for (const HttpFormField& f : fields) {
        if (!out.empty()) out.push_back('&');
        appendEscaped(out, f.name);
        out.push_back('=');
        appendEscaped(out, f.value);
    }
    return out;
}

}  // namespace platform
