#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace exchange {

// Helpers the text readers share to answer "is this file mine?".
bool hasTextExtension(const std::string& path, std::initializer_list<const char*> extensions);
// The first `count` bytes of a file (fewer for a shorter one, none for a
// file that cannot be read).
std::string fileHead(const std::string& path, std::size_t count);
// Whether a file begins with the compound-file signature, the container of
// Excel 97-2003 workbooks and of password-protected newer ones.
bool hasCompoundFileSignature(const std::string& path);
// No NUL byte in the first block: not a binary file.
bool looksLikeText(const std::string& path);
// The one table of a text file, named after the file.
bool textFileTable(const std::string& path, std::vector<std::string>& names, std::string& error);

} // namespace exchange
