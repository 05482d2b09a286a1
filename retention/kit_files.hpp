#pragma once
// Whole-file access for the kit's text files. A file is replaced atomically with exactly the
// text followed by one line break, so a crash mid-write keeps either the old file or the new.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace retention {

// The file's text; a missing or unreadable file (or no data folder) reads as "".
std::string readKitFile(const std::string& path);
// Replaces the file with text + "\n". False (logged) when nothing could be written.
bool writeKitFile(const std::string& path, std::string_view text);
// Moves a file that could not be read aside as path + ".corrupt" and logs an error saying why.
void keepKitFileAside(const std::string& path, std::string_view reason);

// A saved JSON array of id strings. Missing or empty: an empty list. Anything else that is not
// an array of strings is kept aside as ".corrupt" and read as an empty list.
std::vector<std::string> readIdList(const std::string& path);
// Writes the ids as a compact JSON array: ["a","b"].
bool writeIdList(const std::string& path, const std::vector<std::string>& ids);

}  // namespace retention
