/*
 * Bytes collect in a 64 KiB buffer and reach the file a block at a time. A short fwrite only sets
 * m_failed, and close() reports it once, together with any failure of fflush or fclose. open()
 * must succeed before written bytes reach the disk, because flush() skips writing while there is
 * no file.
 */
#include "exchange/export/ByteFile.h"

#include "exchange/ExchangeTexts.h"

#include <cerrno>
#include <cstring>

namespace exchange {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

} // namespace

std::string cannotWrite(const std::string& path)
{
    return choose("Die Datei %1 kann nicht geschrieben werden.", "The file %1 cannot be written.",
                  {inQuotes(path)});
}

ByteFile::~ByteFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool ByteFile::open(const std::string& path, std::string& error)
{
    m_path = path;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        error = cannotWrite(path) + " (" + std::strerror(errno) + ")";
        return false;
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

void ByteFile::flush()
{
    if (m_file && !m_buffer.empty() &&
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_failed = true;
    // The buffer is cleared even when the write failed; the failure itself stays in m_failed.
    m_buffer.clear();
}

void ByteFile::write(std::string_view bytes)
{
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferSize)
        flush();
}

bool ByteFile::close(std::string& error)
{
    if (!m_file) {
        error = cannotWrite(m_path);
        return false;
    }
    flush();
    const bool failed = m_failed || std::fflush(m_file) != 0;
    // errno is saved before fclose, which may set it anew, so the reason for the earlier failure
    // is reported first.
    const int reason = errno;
    const bool closeFailed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed || closeFailed) {
        error = cannotWrite(m_path) + " (" + std::strerror(failed ? reason : errno) + ")";
        return false;
    }
    return true;
}

} // namespace exchange
