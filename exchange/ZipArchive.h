#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct zip;
struct zip_file;

namespace exchange {

// A zip archive opened for reading, as office documents (XLSX, ODS, DOCX,
// ODT) are packed. Entries are found by name regardless of case, since the
// packages' part names do not depend on it; a large entry is read in chunks.
class ZipArchive
{
public:
    enum class Status
    {
        Open,
        Missing,    // no such file
        Unreadable, // the file cannot be opened or read
        NotZip,     // not a zip archive at all
        Damaged,    // begins like a zip archive but is cut short or broken
    };

    // One entry being unpacked; it must not outlive its archive.
    class Entry
    {
    public:
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // Up to `size` further bytes into `buffer`: their count, 0 at the end,
        // -1 when the entry cannot be unpacked.
        long long read(char* buffer, std::size_t size);

    private:
        friend class ZipArchive;
        explicit Entry(zip_file* file) : m_file(file) {}
        zip_file* m_file;
    };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    Status open(const std::string& path);
    bool isOpen() const { return m_archive != nullptr; }

    bool contains(const std::string& name) const;
    // The whole entry, when it exists, unpacks and is no larger than `limit`.
    bool readWhole(const std::string& name, std::string& bytes, std::size_t limit) const;
    // Null when the entry does not exist or cannot be unpacked.
    std::unique_ptr<Entry> openEntry(const std::string& name) const;

private:
    zip* m_archive = nullptr;
};

// Whether the file begins with the signature of a zip archive's first entry.
bool hasZipSignature(const std::string& path);

} // namespace exchange
