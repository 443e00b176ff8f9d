#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sepa {

// The ordering party of a SEPA credit transfer file.
struct Debtor
{
    std::string name; // UTF-8; converted to the banks' character set
    std::string iban; // without blanks
    std::string bic;  // of its bank; may be empty
};

// What the file's header needs besides the debtor.
struct FileHeader
{
    std::string messageId; // unique per file, at most 35 characters of [A-Za-z0-9+?/-:().,' ]
    std::string creationDateTime; // "2026-12-13T10:15:00"
    int executionYear = 0;        // the requested execution date
    int executionMonth = 0;
    int executionDay = 0;
    Debtor debtor;
};

// One credit transfer, as the transfer list holds it (UTF-8 texts).
struct Transfer
{
    std::string endToEndId; // at most 35 characters of the identifier set
    std::string name;
    std::string name2;
    std::string street;
    std::string townCountry; // "50667 Köln DE", "Paris", "København DK"
    std::string iban;        // blanks allowed; written without
    std::string bic;         // may be empty
    std::vector<std::string> purposes;
    int64_t cents = 0; // the amount in euro cents
};

// Writes a SEPA credit transfer initiation (ISO 20022 pain.001.001.09) as the
// German banks accept it (the GBIC_5 subset): one group header, one payment
// information block, one transaction per transfer. The file is streamed; the
// count and the sum of the transfers are needed before the first one, for
// the group header, and checked at the end. end() validates the finished
// file against the schema. Texts are converted to the banks' character set
// (sepa::bankText). Each call returns false with the reason in error(), in
// German; add() checks a transfer (amount, IBAN of a SEPA country, BIC, name)
// before it writes anything, so a refused transfer leaves the file intact.
class SepaWriter
{
public:
    // `schemaPath`: the XML schema the file is validated against.
    explicit SepaWriter(std::string schemaPath);
    ~SepaWriter();
    SepaWriter(const SepaWriter&) = delete;
    SepaWriter& operator=(const SepaWriter&) = delete;

    bool begin(const std::string& path, const FileHeader& header, int64_t count, int64_t sumCents);
    bool add(const Transfer& transfer);
    // Closes the file, checks count and sum, and validates it; false with
    // the first schema error.
    bool end();
    // Closes an unfinished file without validating it; the caller removes it.
    void abandon();

    const std::string& error() const { return m_error; }

private:
    struct Output;
    bool fail(std::string message);

    std::string m_schemaPath;
    std::unique_ptr<Output> m_output;
    std::string m_path;
    int64_t m_expectedCount = 0;
    int64_t m_expectedCents = 0;
    int64_t m_count = 0;
    int64_t m_cents = 0;
    std::string m_error;
};

// Validates a file against an XML schema; the first error ("Zeile 12:
// Element 'IBAN': ...") or nothing.
std::string validationError(const std::string& path, const std::string& schemaPath);

} // namespace sepa
