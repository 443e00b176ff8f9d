#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace exchange {

// A file written through a large buffer. A failed write is remembered and
// reported once, by close(), so that writers can stream without checking
// every call; a full disk is never taken for success.
class ByteFile
{
public:
    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Replaces the file at `path`; false with the reason.
    bool open(const std::string& path, std::string& error);
    void write(std::string_view bytes);
    // Flushes and closes; false with the reason when anything failed.
    bool close(std::string& error);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_buffer;
    bool m_failed = false;
    void flush();
};

// The message for a file that could not be written.
std::string cannotWrite(const std::string& path);

} // namespace exchange
