/*
 * Gives read-only access to a zip archive through libzip. open() discards any archive already
 * held, then turns libzip's error code into a Status. contains(), readWhole() and openEntry()
 * return false or null until an open succeeds, and they match entry names without regard to case.
 * Each Entry owns one unpacked-file handle and closes it when destroyed. hasZipSignature() tells a
 * cut-off zip apart from a file that never was one.
 */
#include "exchange/ZipArchive.h"

#include <cstring>
#include <fstream>
#include <zip.h>

namespace exchange {

ZipArchive::Entry::~Entry()
{
    zip_fclose(m_file);
}

long long ZipArchive::Entry::read(char* buffer, std::size_t size)
{
    const zip_int64_t count = zip_fread(m_file, buffer, size);
    // Every negative count from libzip becomes -1, so callers test a single failure value.
    return count < 0 ? -1 : static_cast<long long>(count);
}

ZipArchive::~ZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
}

ZipArchive::Status ZipArchive::open(const std::string& path)
{
    // Any Entry opened from the previous archive must already be destroyed, since its handle
    // belongs to the archive discarded here.
    if (m_archive) {
        zip_discard(m_archive);
        m_archive = nullptr;
    }
    int error = 0;
    m_archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (m_archive)
        return Status::Open;
    switch (error) {
    case ZIP_ER_NOENT:
        return Status::Missing;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
        // A file cut short loses the directory at its end but keeps the
        // signature of its first entry.
        return hasZipSignature(path) ? Status::Damaged : Status::NotZip;
    default:
        return Status::Unreadable;
    }
}

bool ZipArchive::contains(const std::string& name) const
{
    return m_archive && zip_name_locate(m_archive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

bool ZipArchive::readWhole(const std::string& name, std::string& bytes, std::size_t limit) const
{
    bytes.clear();
    std::unique_ptr<Entry> entry = openEntry(name);
    if (!entry)
        return false;
    char buffer[16384];
    for (;;) {
        const long long count = entry->read(buffer, sizeof buffer);
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // The limit is checked before appending, so an entry of exactly `limit` bytes succeeds and
        // one byte more fails, leaving `bytes` partly filled.
        if (bytes.size() + static_cast<std::size_t>(count) > limit)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::unique_ptr<ZipArchive::Entry> ZipArchive::openEntry(const std::string& name) const
{
    if (!m_archive)
        return nullptr;
    zip_file_t* file = zip_fopen(m_archive, name.c_str(), ZIP_FL_NOCASE);
    if (!file)
        return nullptr;
    return std::unique_ptr<Entry>(new Entry(file));
}

bool hasZipSignature(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char head[4] = {};
    // A file shorter than four bytes fails the read and counts as having no signature.
    return file.read(head, sizeof head) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

} // namespace exchange
