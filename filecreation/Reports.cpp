/*
 * Prints the bank's accompanying note and the transfer journal for a payment file, each from its
 * own template in the data directory. Both go through one template function. It loads the template
 * and binds three cursors to the template's pipelines: all transfers, the current ordering-party
 * row and the current settings row. It then overlays English captions and SEPA captions and hands
 * the report to a ReportOutput. The journal also holds a scoped filter on the transfer cursor for
 * the whole print, and its destructor removes the filter again.
 */
#include "filecreation/Reports.h"

#include "filecreation/Report.h"
#include "filecreation/ReportPipeline.h"
#include "store/PaymentStore.h"

namespace filecreation {
namespace {

// Pairs a label name in the template with the English text that replaces that label's German
// caption.
struct Caption
{
    const char* label;
    const char* english;
};

// The captions set in English; the German ones are the templates' own.
constexpr Caption kNoteEnglish[] = {
    {"ppLabel1", "Corollary note - Electronic funds transfer DTAZV"},
    {"ppLabel2", "Federal Bank Message included"},
    {"ppLabel3", "Federal Bank Message via bank"},
    {"ppLabel4", "Collective order for International payments"},
    {"ppLabel5", "Date of creation"},
    {"ppLabel6", "First date of execution"},
    {"ppLabel7", "Number of transactions"},
    {"ppLabel8", "Total amount from "},
    {"ppLabel9", "all transactions"},
    {"ppLabel10", "Currency of the order"},
    {"ppLabel11", "Total amount"},
    {"ppLabel12", "Account number"},
    {"ppLabel13", "Account currency"},
    {"ppLabel14", "Date of execution"},
    {"ppLabel15", "Paid Currency"},
    {"ppLabel16", "Applicant"},
    {"ppLabel19", "Street / P.O. box"},
    {"ppLabel20", "Postcode, City"},
    {"ppLabel21", "City, date"},
    {"ppLabel22", "Company, Signature(s)"},
};

constexpr Caption kJournalEnglish[] = {
    {"ppLabel1", "DTAZV - Journal"},
    {"ppLabel7", "Applicant"},
    {"ppLabel12", "Street"},
    {"ppLabel14", "Postcode, City"},
    {"ppLabel15", "Account Nr"},
    {"ppLabel16", "Bank code"},
    {"ppLabel17", "Date of creation"},
    {"ppLabel18", "Date of execution"},
    {"ppLabel20", "Federal bank message"},
    {"ppLabel21", "Federal Country code"},
    {"ppLabel22", "Company Number"},
    {"ppLabel5", "Name"},
    {"ppLabel4", "Amount"},
    {"ppLabel9", "Reason for transfer 1"},
    {"ppLabel10", "Reason for transfer 2"},
    {"ppLabel13", "Notice"},
    {"ppLabel6", "Count"},
};

// A SEPA file's captions where they differ, German and English.
struct SepaCaption
{
    const char* label;
    const char* german;
    const char* english;
};

// These are applied after the English captions, so they win on shared labels. For an English SEPA
// note, ppLabel1 ends as "Corollary note - SEPA credit transfers (XML)", not the DTAZV caption.
constexpr SepaCaption kNoteSepa[] = {
    {"ppLabel1", "Begleitzettel - SEPA-Überweisungen (XML)",
     "Corollary note - SEPA credit transfers (XML)"},
    {"ppLabel4", "Sammelauftrag für SEPA-Überweisungen",
     "Collective order for SEPA credit transfers"},
    {"ppLabel7", "Anzahl der Überweisungen", "Number of transfers"},
    {"ppLabel9", "alle Überweisungen", "all transfers"},
};

// The journal's SEPA variant changes only its title label.
constexpr SepaCaption kJournalSepa[] = {
    {"ppLabel1", "SEPA - Protokoll", "SEPA - Journal"},
};

// N and M are deduced from the caption arrays, so each table can be passed whole with no count.
template <std::size_t N, std::size_t M>
void print(store::PaymentStore& data, const QString& templatePath, bool english,
           const Caption (&captions)[N], const SepaCaption (&sepaCaptions)[M], PaymentFile file,
           const QString& title, ReportOutput& output)
{
    // The report is given the addresses of these local pipelines. They therefore live only until
    // print returns, and output.show must finish with the report before then.
    const CursorPipeline transfers(data.Zahlung_tt, CursorPipeline::Records::All);
    const CursorPipeline orderer(data.Auftrag_tt, CursorPipeline::Records::Current);
    const CursorPipeline settings(data.Stamm_tt, CursorPipeline::Records::Current);
    Report report;
    report.load(templatePath); // anew each time: no caption carries over
    report.setPipeline(QStringLiteral("ppDBPipeline1"), &transfers);
    report.setPipeline(QStringLiteral("ppDBPipeline2"), &orderer);
    report.setPipeline(QStringLiteral("ppDBPipeline3"), &settings);
    report.setPageWord(english ? QStringLiteral("Page") : QStringLiteral("Seite"));
    if (english) {
        for (const Caption& c : captions)
            report.setCaption(QLatin1String(c.label), QString::fromUtf8(c.english));
    }
    // This runs after the English loop on purpose. If the order were swapped, the DTAZV English
    // title would overwrite the SEPA one.
    if (file == PaymentFile::Sepa) {
        for (const SepaCaption& c : sepaCaptions)
            report.setCaption(QLatin1String(c.label),
                              QString::fromUtf8(english ? c.english : c.german));
    }
    output.show(report, title);
}

// Switches the journal's filter on for its lifetime.
class JournalFilter
{
public:
    explicit JournalFilter(store::Cursor& transfers) : m_transfers(transfers)
    {
        // The expression keeps only rows whose pruefen field is not True. The filter is switched
        // off while the expression changes and switched on afterwards.
        m_transfers.setFiltered(false);
        m_transfers.setFilter("pruefen<>True");
        m_transfers.setFiltered(true);
    }
    ~JournalFilter()
    {
        // This also runs while an exception from printing unwinds the stack. A second exception
        // escaping the destructor would terminate the program, so every failure is swallowed here.
        try {
            m_transfers.setFiltered(false);
        } catch (...) {
            // Switching a filter off only re-reads the rows; nothing to report here.
        }
    }
    JournalFilter(const JournalFilter&) = delete;
    JournalFilter& operator=(const JournalFilter&) = delete;

private:
    store::Cursor& m_transfers;
};

} // namespace

// The title is ignored, and the report is written to the path given at construction.
void PdfOutput::show(const Report& report, const QString&)
{
    report.writePdf(m_path);
}

void printAccompanyingNote(store::PaymentStore& data, const QString& dataDirectory, bool english,
                           ReportOutput& output, PaymentFile file)
{
    print(data, dataDirectory + QLatin1String(kNoteTemplate), english, kNoteEnglish, kNoteSepa,
          file, english ? QStringLiteral("Corollary note") : QStringLiteral("Begleitzettel"),
          output);
}

void printJournal(store::PaymentStore& data, const QString& dataDirectory, bool english,
                  ReportOutput& output, PaymentFile file)
{
    // The filter object lives until printJournal returns, so the filter covers the whole print. It
    // is removed on both normal return and exception.
    const JournalFilter filter(data.Zahlung_tt);
    print(data, dataDirectory + QLatin1String(kJournalTemplate), english, kJournalEnglish,
          kJournalSepa, file, english ? QStringLiteral("Journal") : QStringLiteral("Protokoll"),
          output);
}

} // namespace filecreation
