/*
 * File checks the text readers use to recognise their files: by extension, by leading bytes and by
 * the absence of NUL bytes, plus the single-table listing of a text file.
 */
#include "exchange/TextFileKind.h"

#include "exchange/ExchangeTexts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace exchange {

bool hasTextExtension(const std::string& path, std::initializer_list<const char*> extensions)
{
    // extension() includes the dot and is lowercased here, so the list must hold lowercase entries
    // with dots: "data.CSV" matches ".csv".
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return extension == e; });
}

std::string fileHead(const std::string& path, std::size_t count)
{
    std::string head;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        head.resize(count);
        // Shrinks the string to the bytes fread actually read.
        head.resize(std::fread(head.data(), 1, count, file));
        std::fclose(file);
    }
    return head;
}

bool hasCompoundFileSignature(const std::string& path)
{
    return fileHead(path, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

bool looksLikeText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string block(4096, '\0');
    file.read(block.data(), static_cast<std::streamsize>(block.size()));
    // A file shorter than the block is checked as far as it was read, and an empty file counts as
    // text.
    block.resize(static_cast<std::size_t>(file.gcount()));
    return block.find('\0') == std::string::npos;
}

bool textFileTable(const std::string& path, std::vector<std::string>& names, std::string& error)
{
    std::error_code failure;
    // The error_code overload reports failure instead of throwing, and a directory or a missing
    // path gets the not-found message.
    if (!std::filesystem::is_regular_file(path, failure)) {
        error =
            choose("Die Datei %1 wurde nicht gefunden.", "The file %1 cannot be found.", {path});
        return false;
    }
    names = {std::filesystem::path(path).filename().string()};
    return true;
}

} // namespace exchange
