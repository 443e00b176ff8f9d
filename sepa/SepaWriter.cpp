/*
 * Builds a pain.001.001.09 credit transfer file in one pass, then checks it. begin() validates the
 * header, opens the file and writes the group header and the payment information block, leaving
 * PmtInf, CstmrCdtTrfInitn and Document open on Output's element stack. Each add() checks one
 * transfer fully and only then appends a CdtTrfTxInf element. end() closes every open element,
 * flushes and closes the file, compares the counted transfers and cents with those announced to
 * begin(), and validates the file with libxml2. m_output exists only between a successful begin()
 * and end() or abandon(), and every failing call leaves its reason in m_error through fail().
 */
#include "sepa/SepaWriter.h"

#include "sepa/BankText.h"
#include "sepa/Iban.h"
#include "sepa/SepaCountries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <libxml/xmlschemas.h>
#include <vector>

namespace sepa {
namespace {

// Used twice: as the Document's xmlns and as the qualifier that keepFirstError strips from
// libxml2's messages.
constexpr const char* kNamespace = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";

// The schema's limits: an amount of 0.01 to 999999999.99 euro, a control sum
// of at most 18 digits, a count of at most 15.
constexpr int64_t kMaxCents = 99'999'999'999;
// Eighteen nines in cents: 16 integer digits and 2 decimals, the bound named in kSumRange.
constexpr int64_t kMaxSumCents = 999'999'999'999'999'999;
// Fifteen nines, the bound named in kTooManyTransfers.
constexpr int64_t kMaxCount = 999'999'999'999'999;

// Replaces %1 and %2 in a message.
std::string message(std::string text, const std::string& first, const std::string& second = {})
{
    // Each placeholder is replaced at its first occurrence only; `second` defaults to empty, so a
    // %2 is removed when no second value is given.
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, first);
    if (const auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

namespace messages {
// German texts shown to the user through error(); %1 and %2 are filled by message().
constexpr const char* kCannotCreate = "Die Datei \"%1\" kann nicht angelegt werden: %2";
constexpr const char* kCannotWrite = "Die Datei \"%1\" kann nicht geschrieben werden: %2";
constexpr const char* kNoOpenFile = "Es ist keine SEPA-Datei geöffnet.";
constexpr const char* kNoTransfers = "Die Datei muss mindestens eine Überweisung enthalten.";
constexpr const char* kTooManyTransfers =
    "Eine Datei darf höchstens 999999999999999 Überweisungen enthalten.";
constexpr const char* kSumRange =
    "Die Summe der Beträge muss zwischen 0,01 und 9999999999999999,99 Euro liegen.";
constexpr const char* kMessageId = "Die Kennung der Datei fehlt.";
constexpr const char* kExecutionDate = "Das Ausführungsdatum %1 gibt es nicht.";
constexpr const char* kDebtorName = "Der Name des Auftraggebers fehlt.";
constexpr const char* kDebtorIban = "Die IBAN des Auftraggebers \"%1\" ist nicht korrekt.";
constexpr const char* kIban = "Die IBAN \"%1\" des Empfängers \"%2\" ist nicht korrekt.";
constexpr const char* kNotSepa =
    "Die IBAN \"%1\" des Empfängers \"%2\" gehört zu keinem Land des SEPA-Raums.";
constexpr const char* kBic = "Die BIC \"%1\" muss aus 8 oder 11 Buchstaben und Ziffern bestehen.";
constexpr const char* kName = "Der Name des Empfängers mit der IBAN \"%1\" fehlt.";
constexpr const char* kAmount =
    "Der Betrag %1 Euro an \"%2\" muss zwischen 0,01 und 999999999,99 Euro liegen.";
constexpr const char* kCountOrSum = "Die Datei enthält %1, angekündigt waren %2.";
constexpr const char* kSchema = "Die SEPA-Datei entspricht nicht dem Schema der Banken. %1";
constexpr const char* kSchemaUnreadable = "Das Schema \"%1\" kann nicht gelesen werden. %2";
constexpr const char* kNotValidated = "Die Datei \"%1\" kann nicht geprüft werden.";
} // namespace messages

// "1250.50", as the file writes amounts.
std::string decimal(int64_t cents)
{
    // Expects cents of zero or more; 125050 gives "1250" and fraction 50, so "1250.50", and 5
    // gives "0" with ".0" and "5", so "0.05".
    const int64_t fraction = cents % 100;
    return std::to_string(cents / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

// "1250,50", as the messages show amounts.
std::string euros(int64_t cents)
{
    // The sign is taken off first because % on a negative value yields a negative fraction; -705
    // becomes "7.05", the point three from the end turns into a comma, then "-7,05".
    std::string text = decimal(cents < 0 ? -cents : cents);
    text[text.size() - 3] = ',';
    return cents < 0 ? "-" + text : text;
}

std::string countAndSum(int64_t count, int64_t cents)
{
    // Singular only for a count of exactly 1, as in "1 Überweisung über 12,00 Euro".
    return std::to_string(count) + (count == 1 ? " Überweisung" : " Überweisungen") + " über " +
           euros(cents) + " Euro";
}

// Without blanks, in capitals.
std::string compact(std::string_view text)
{
    // Only space and tab are removed and only ASCII a to z raised; any other byte passes through,
    // so isIban or isBic refuse it later.
    std::string result;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        result += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bank, country and location code, optionally a branch: the schema's pattern.
bool isBic(const std::string& bic)
{
    // Positions 4 and 5 hold the country and must be capitals; the other positions may be capitals
    // or digits. "DEUTDEFF" passes, "DEUT1EFF" fails at position 4.
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    for (std::size_t i = 0; i < bic.size(); ++i) {
        const bool country = i == 4 || i == 5;
        if (!isUpper(bic[i]) && (country || !isDigit(bic[i])))
            return false;
    }
    return true;
}

bool isDate(int year, int month, int day)
{
    // Years 1 to 9999 keep the date at four digits for isoDate.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // Gregorian rule: 1900 is not a leap year, 2000 is, so 29.2.1900 is refused and 29.2.2000
    // accepted.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= lengths[month - 1];
}

std::string isoDate(int year, int month, int day)
{
    // "YYYY-MM-DD" takes 10 characters plus the terminator; isDate has already limited every part,
    // so nothing is cut.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The creditor's address as the banks' hybrid form has it: town and country
// always, the postal code where one leads the town.
struct Address
{
    std::string postCode;
    std::string town;
    std::string country;
};

// Splits "50667 Köln DE", "1012 AB Amsterdam", "Paris": a trailing word of
// two capitals is the country, a leading word with a digit (with a following
// pair of capitals, as in the Netherlands) the postal code. Without a
// country the IBAN's is taken.
Address splitTownCountry(std::string_view townCountry, const std::string& iban)
{
    std::vector<std::string> words;
    // bankText collapses and trims blanks first, so words are split on single blanks and none is
    // empty; find returns npos for the last word, which min turns into the text's end.
    const std::string text = bankText(townCountry, std::string::npos);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto isPair = [](const std::string& word) {
        return word.size() == 2 && isUpper(word[0]) && isUpper(word[1]);
    };
    Address address;
    // "50667 Köln DE" gives the words 50667, Köln and DE; DE is taken as the country, leaving
    // 50667 and Köln.
    if (!words.empty() && isPair(words.back())) {
        address.country = words.back();
        words.pop_back();
    }
    std::size_t first = 0;
    // A postal code needs another word left for the town, so "Paris" alone or a lone "12345" is
    // kept as the town.
    if (words.size() > 1 && words[0].size() <= 16 &&
        std::ranges::any_of(words[0], [](char c) { return isDigit(c); })) {
        address.postCode = words[0];
        first = 1;
        // "1012 AB Amsterdam" gives the postal code "1012 AB" and the town Amsterdam; the size
        // check keeps at least one word for the town.
        if (words.size() > 2 && words[0].size() == 4 && isPair(words[1])) {
            address.postCode += ' ' + words[1];
            first = 2;
        }
    }
    for (std::size_t i = first; i < words.size(); ++i)
        address.town += (address.town.empty() ? "" : " ") + words[i];
    // "50667 Köln, DE" leaves the town "Köln,", cut here to "Köln".
    while (!address.town.empty() && (address.town.back() == ',' || address.town.back() == '-'))
        address.town.pop_back();
    // The town is limited to 35 characters; a postal code without a town is dropped because add()
    // writes the address only with a town.
    address.town = bankText(address.town, 35);
    if (address.town.empty())
        address.postCode.clear();
    // The IBAN has passed isIban in add(), so its first two characters are capitals.
    if (address.country.empty())
        address.country = iban.substr(0, 2);
    return address;
}

// Keeps the first error libxml2 reports and its line.
struct FirstError
{
    // Filled by keepFirstError; `seen` separates "no error yet" from an error with an empty text.
    std::string text;
    bool seen = false;
};

#if LIBXML_VERSION >= 21200
void keepFirstError(void* context, const xmlError* error)
#else
void keepFirstError(void* context, xmlErrorPtr error)
#endif
{
    auto* first = static_cast<FirstError*>(context);
    // Only the first report of level error or worse is kept; warnings and every later report are
    // ignored.
    if (first->seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    std::string text = error->message != nullptr ? error->message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // The elements' namespace, repeated in every name, says nothing.
    const std::string qualifier = std::string("{") + kNamespace + "}";
    // Every copy of "{namespace}" is removed, so "Element '{...}IBAN'" reads "Element 'IBAN'".
    for (auto at = text.find(qualifier); at != std::string::npos; at = text.find(qualifier))
        text.erase(at, qualifier.size());
    // The line number comes from libxml2 and is prefixed in German, e.g. "Zeile 12: ...".
    first->text = "Zeile " + std::to_string(error->line) + ": " + text;
}

// The parser that xmlSchemaValidateFile runs reports a file's syntax errors
// only to the thread's global handler; it is lent to `first` meanwhile.
class ParserErrorsTo
{
public:
    // Saves the thread's current handler and context and installs keepFirstError; the destructor
    // puts the saved pair back, and copying is deleted so that happens once.
    explicit ParserErrorsTo(FirstError& first)
        : m_handler(xmlStructuredError), m_context(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(&first, &keepFirstError);
    }
    ~ParserErrorsTo() { xmlSetStructuredErrorFunc(m_context, m_handler); }
    ParserErrorsTo(const ParserErrorsTo&) = delete;
    ParserErrorsTo& operator=(const ParserErrorsTo&) = delete;

private:
    xmlStructuredErrorFunc m_handler;
    void* m_context;
};

} // namespace

// The file, written as it is built: one element per line, indented by one
// blank per level, readable in any editor. Written by hand rather than
// through libxml2's writer, which took several times as long; the texts
// are the banks' character set already, so escaping needs & < > only.
struct SepaWriter::Output
{
    // Null until begin() opens the file and again after close().
    std::FILE* file = nullptr;
    std::string buffer;
    std::vector<const char*> open; // the elements begun and not yet ended
    int writeError = 0;            // errno of the first failed write or close
    bool failed = false;

    // About one MiB; end() flushes once the buffer reaches it, and begin() reserves 4096 more for
    // what follows before the check.
    static constexpr std::size_t kFlushSize = 1 << 20;

    // Destruction, as by abandon(), still flushes the buffer and closes the file.
    ~Output() { close(); }

    void flush()
    {
        // After the first failure nothing more is written, but the buffer is still cleared so it
        // does not grow; errno 0 is reported as EIO.
        if (!buffer.empty() && !failed &&
            std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
            writeError = errno != 0 ? errno : EIO;
            failed = true;
        }
        buffer.clear();
    }

    // Writes what is left and closes the file; false when anything failed.
    bool close()
    {
        // Repeated calls return the earlier result without touching a file.
        if (file == nullptr)
            return !failed;
        flush();
        // A close error is recorded only when no write failed before, so writeError keeps the
        // first cause.
        if (std::fclose(file) != 0 && !failed) {
            writeError = errno != 0 ? errno : EIO;
            failed = true;
        }
        file = nullptr;
        return !failed;
    }

    const char* reason() const { return std::strerror(writeError != 0 ? writeError : EIO); }

    void line()
    {
        // A newline and one blank per open element; start() calls it before pushing and end()
        // after popping, so both tags of an element share its indent.
        buffer += '\n';
        buffer.append(open.size(), ' ');
    }
    // Quotes are left as they are: escaped text only appears in element content.
    void escaped(std::string_view text)
    {
        for (const char c : text) {
            switch (c) {
            case '&':
                buffer += "&amp;";
                break;
            case '<':
                buffer += "&lt;";
                break;
            case '>':
                buffer += "&gt;";
                break;
            default:
                buffer += c;
            }
        }
    }

    // Keeps the name pointer for end(); every name passed in this file is a string literal.
    void start(const char* name)
    {
        line();
        buffer += '<';
        buffer += name;
        buffer += '>';
        open.push_back(name);
    }
    void end()
    {
        const char* name = open.back();
        open.pop_back();
        line();
        buffer += "</";
        buffer += name;
        buffer += '>';
        // Only end() checks the size, so the buffer may exceed kFlushSize by the elements written
        // since the last end().
        if (buffer.size() >= kFlushSize)
            flush();
    }
    void element(const char* name, std::string_view text)
    {
        line();
        buffer += '<';
        buffer += name;
        buffer += '>';
        escaped(text);
        buffer += "</";
        buffer += name;
        buffer += '>';
    }
    void amount(int64_t cents)
    {
        line();
        buffer += "<InstdAmt Ccy=\"EUR\">";
        buffer += decimal(cents);
        buffer += "</InstdAmt>";
    }
    // Writes <name><Id><IBAN>value</IBAN></Id></name>.
    void iban(const char* name, const std::string& value)
    {
        start(name);
        start("Id");
        element("IBAN", value);
        end();
        end();
    }
};

SepaWriter::SepaWriter(std::string schemaPath) : m_schemaPath(std::move(schemaPath)) {}

SepaWriter::~SepaWriter() = default;

// Returns false so callers can write "return fail(...)".
bool SepaWriter::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool SepaWriter::begin(const std::string& path, const FileHeader& header, int64_t count,
                       int64_t sumCents)
{
    // Any earlier unfinished file is closed without validation, and the previous error is cleared.
    abandon();
    m_error.clear();
    // The texts are converted before they are checked, so a name that converts to nothing, such as
    // blanks only, is refused as missing.
    const std::string messageId = bankIdentifier(header.messageId, 35);
    const std::string debtorName = bankText(header.debtor.name, 70);
    const std::string debtorIban = compact(header.debtor.iban);
    const std::string debtorBic = compact(header.debtor.bic);
    if (count < 1)
        return fail(messages::kNoTransfers);
    if (count > kMaxCount)
        return fail(messages::kTooManyTransfers);
    if (sumCents < 1 || sumCents > kMaxSumCents)
        return fail(messages::kSumRange);
    if (messageId.empty())
        return fail(messages::kMessageId);
    if (!isDate(header.executionYear, header.executionMonth, header.executionDay))
        return fail(message(messages::kExecutionDate, std::to_string(header.executionDay) + "." +
                                                          std::to_string(header.executionMonth) +
                                                          "." +
                                                          std::to_string(header.executionYear)));
    if (debtorName.empty())
        return fail(messages::kDebtorName);
    if (!isIban(debtorIban) || !isSepaCountry(debtorIban.substr(0, 2)))
        return fail(message(messages::kDebtorIban, header.debtor.iban));
    if (!debtorBic.empty() && !isBic(debtorBic))
        return fail(message(messages::kBic, header.debtor.bic));

    // The file is created only after every header check has passed, and the Output becomes the
    // member only once fopen has succeeded.
    auto output = std::make_unique<Output>();
    output->file = std::fopen(path.c_str(), "wb");
    if (output->file == nullptr)
        return fail(message(messages::kCannotCreate, path, std::strerror(errno)));
    output->buffer.reserve(Output::kFlushSize + 4096);
    m_output = std::move(output);
    m_path = path;
    // Kept for end(), which compares them with what add() counted.
    m_expectedCount = count;
    m_expectedCents = sumCents;
    m_count = 0;
    m_cents = 0;

    Output& out = *m_output;
    // Document is written by hand because it carries the xmlns attribute; pushing it onto `open`
    // lets end() close it.
    out.buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"";
    out.buffer += kNamespace;
    out.buffer += "\">";
    out.open.push_back("Document");
    out.start("CstmrCdtTrfInitn");

    out.start("GrpHdr");
    out.element("MsgId", messageId);
    out.element("CreDtTm", header.creationDateTime);
    // Count and sum appear in both GrpHdr and PmtInf before any transfer is written, which is why
    // begin() needs them in advance.
    out.element("NbOfTxs", std::to_string(count));
    out.element("CtrlSum", decimal(sumCents));
    out.start("InitgPty");
    out.element("Nm", debtorName);
    out.end();
    out.end();

    out.start("PmtInf");
    // At most 33 characters plus "-1" keeps the id within 35.
    out.element("PmtInfId", bankIdentifier(header.messageId, 33) + "-1");
    out.element("PmtMtd", "TRF");
    out.element("NbOfTxs", std::to_string(count));
    out.element("CtrlSum", decimal(sumCents));
    out.start("PmtTpInf");
    out.start("SvcLvl");
    out.element("Cd", "SEPA");
    out.end();
    out.end();
    out.start("ReqdExctnDt");
    out.element("Dt", isoDate(header.executionYear, header.executionMonth, header.executionDay));
    out.end();
    out.start("Dbtr");
    out.element("Nm", debtorName);
    out.end();
    out.iban("DbtrAcct", debtorIban);
    out.start("DbtrAgt");
    out.start("FinInstnId");
    // Without a BIC the debtor agent is written as Othr/Id NOTPROVIDED.
    if (debtorBic.empty()) {
        out.start("Othr");
        out.element("Id", "NOTPROVIDED");
        out.end();
    } else {
        out.element("BICFI", debtorBic);
    }
    out.end();
    out.end();
    out.element("ChrgBr", "SLEV");
    // The message is set before abandon(), which does not touch m_error.
    if (out.failed) {
        fail(message(messages::kCannotWrite, m_path, out.reason()));
        abandon();
        return false;
    }
    return true;
}

bool SepaWriter::add(const Transfer& transfer)
{
    // Also reached after end() or abandon(), which both empty m_output.
    if (!m_output)
        return fail(messages::kNoOpenFile);
    // Everything is checked before the first element, so a refused transfer
    // leaves the file as it was.
    const std::string iban = compact(transfer.iban);
    const std::string bic = compact(transfer.bic);
    // Joined with a blank; bankText collapses blanks and cuts the ends, so an empty name2 adds
    // nothing.
    const std::string name = bankText(transfer.name + " " + transfer.name2, 70);
    if (name.empty())
        return fail(message(messages::kName, transfer.iban));
    if (!isIban(iban))
        return fail(message(messages::kIban, transfer.iban, name));
    if (!isSepaCountry(iban.substr(0, 2)))
        return fail(message(messages::kNotSepa, transfer.iban, name));
    if (!bic.empty() && !isBic(bic))
        return fail(message(messages::kBic, transfer.bic));
    if (transfer.cents < 1 || transfer.cents > kMaxCents)
        return fail(message(messages::kAmount, euros(transfer.cents), name));
    // Compared against the limit minus the amount, so the check itself cannot overflow; the amount
    // is already at most kMaxCents.
    if (m_cents > kMaxSumCents - transfer.cents)
        return fail(messages::kSumRange);
    std::string purpose;
    // Purpose lines are joined with blanks; bankText cuts the trailing blank and limits the whole
    // to 140 characters.
    for (const std::string& line : transfer.purposes)
        purpose += line + " ";
    purpose = bankText(purpose, 140);
    const std::string endToEndId = bankIdentifier(transfer.endToEndId, 35);
    const std::string street = bankText(transfer.street, 70);
    // Computed after the IBAN checks, so a missing country falls back to a valid country code.
    const Address address = splitTownCountry(transfer.townCountry, iban);

    Output& out = *m_output;
    out.start("CdtTrfTxInf");
    out.start("PmtId");
    // An empty end-to-end id is written as NOTPROVIDED.
    out.element("EndToEndId", endToEndId.empty() ? "NOTPROVIDED" : endToEndId);
    out.end();
    out.start("Amt");
    out.amount(transfer.cents);
    out.end();
    // The creditor agent appears only when a BIC was given.
    if (!bic.empty()) {
        out.start("CdtrAgt");
        out.start("FinInstnId");
        out.element("BICFI", bic);
        out.end();
        out.end();
    }
    out.start("Cdtr");
    out.element("Nm", name);
    // The hybrid address needs a town; a street alone is left out.
    if (!address.town.empty()) {
        out.start("PstlAdr");
        if (!street.empty())
            out.element("StrtNm", street);
        if (!address.postCode.empty())
            out.element("PstCd", address.postCode);
        out.element("TwnNm", address.town);
        out.element("Ctry", address.country);
        out.end();
    }
    out.end();
    out.iban("CdtrAcct", iban);
    if (!purpose.empty()) {
        out.start("RmtInf");
        out.element("Ustrd", purpose);
        out.end();
    }
    // Closes CdtTrfTxInf; PmtInf stays open for the next transfer.
    out.end();
    if (out.failed)
        return fail(message(messages::kCannotWrite, m_path, out.reason()));
    // The counters advance only after the transfer has been written without error.
    ++m_count;
    m_cents += transfer.cents;
    return true;
}

bool SepaWriter::end()
{
    if (!m_output)
        return fail(messages::kNoOpenFile);
    // Moved out first, so m_output is empty afterwards whatever the outcome and a later add()
    // reports kNoOpenFile.
    std::unique_ptr<Output> output = std::move(m_output);
    // Closes PmtInf, CstmrCdtTrfInitn and Document in reverse order of opening.
    while (!output->open.empty())
        output->end();
    output->buffer += '\n';
    if (!output->close())
        return fail(message(messages::kCannotWrite, m_path, output->reason()));
    // Checked after closing, so a mismatch leaves a complete file on disk; the message shows both
    // sides, e.g. "2 Überweisungen über 10,00 Euro" against what was announced.
    if (m_count != m_expectedCount || m_cents != m_expectedCents)
        return fail(message(messages::kCountOrSum, countAndSum(m_count, m_cents),
                            countAndSum(m_expectedCount, m_expectedCents)));
    // Validation reads the closed file back from m_path.
    if (std::string error = validationError(m_path, m_schemaPath); !error.empty())
        return fail(message(messages::kSchema, error));
    return true;
}

void SepaWriter::abandon()
{
    m_output.reset();
}

// The schema is parsed anew on every call; parse errors and validation errors both land in
// `first`.
std::string validationError(const std::string& path, const std::string& schemaPath)
{
    FirstError first;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaPath.c_str());
    if (parser == nullptr)
        return message(messages::kSchemaUnreadable, schemaPath);
    xmlSchemaSetParserStructuredErrors(parser, &keepFirstError, &first);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // The parser context is freed whether or not parsing produced a schema.
    xmlSchemaFreeParserCtxt(parser);
    if (schema == nullptr)
        return message(messages::kSchemaUnreadable, schemaPath, first.text);

    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
    // Stays -1 when no validation context could be made, which gives the generic message unless an
    // error was recorded.
    int result = -1;
    if (validation != nullptr) {
        xmlSchemaSetValidStructuredErrors(validation, &keepFirstError, &first);
        // Active only until the end of this block, so the thread's own handler returns once
        // validation is over.
        const ParserErrorsTo parserErrors(first);
        result = xmlSchemaValidateFile(validation, path.c_str(), 0);
        xmlSchemaFreeValidCtxt(validation);
    }
    xmlSchemaFree(schema);
    if (result == 0)
        return {};
    // A failed validation with no recorded error gets kNotValidated.
    return first.seen ? first.text : message(messages::kNotValidated, path);
}

} // namespace sepa
