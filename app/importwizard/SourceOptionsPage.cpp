/*
 * Options page for the chosen source, with a preview of the rows as they would be read.
 * showSpecification copies the wizard's specification into the widgets, showing only those that
 * apply to the source kind and listing the tables that a reader finds in the file; m_showing keeps
 * the signals this causes from reaching takeOptions. Every user change runs takeOptions, which
 * writes all controls back into the specification and asks the wizard to reload the preview. The
 * wizard's previewChanged signal then reaches showPreview, which refreshes the table model and the
 * error line and emits completeChanged, and isComplete accepts the page only when the preview read
 * without error and found at least one column.
 */
#include "app/importwizard/SourceOptionsPage.h"

#include "app/importwizard/ConvertedPreviewView.h"
#include "app/importwizard/ImportWizard.h"
#include "app/importwizard/SourcePreviewModel.h"
#include "app/importwizard/WizardTexts.h"
#include "exchange/TextEncoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

namespace {

using exchange::SourceKind;

// Item data of the "other:" delimiter entry; it is never stored as the delimiter, takeOptions
// takes the character typed into otherDelimiter instead.
const char kOtherDelimiter = '\x01';

// A character offered in a combo box, stored as the item's int data, with its German and English
// label.
struct Choice
{
    char character;
    const char* german;
    const char* english;
};

const Choice kDelimiters[] = {
    {'\t', "Tabulator", "Tab"},  {';', "Semikolon ;", "Semicolon ;"},
    {',', "Komma ,", "Comma ,"}, {' ', "Leerzeichen", "Blank"},
    {'|', "Strich |", "Bar |"},  {kOtherDelimiter, "anderes:", "other:"},
};

// The "none" entry stores the zero character as the quote.
const Choice kQuotes[] = {
    {'"', "\" (doppelt)", "\" (double)"},
    {'\'', "' (einfach)", "' (single)"},
    {'\0', "keiner", "none"},
};

// Named encodings offered after the automatic entry; showSpecification looks up the stored
// encoding upper-cased among these.
const char* const kEncodings[] = {"UTF-8", "WINDOWS-1252", "ISO-8859-15", "CP850"};

// Writes column starts the way startsOf reads them, e.g. {1, 29, 63} becomes "1, 29, 63".
QString startsText(const std::vector<int>& starts)
{
    QStringList parts;
    for (int start : starts)
        parts << QString::number(start);
    return parts.join(QStringLiteral(", "));
}

// Rising whole numbers from 1, separated by commas or blanks; empty when
// the text is not such a list.
std::vector<int> startsOf(const QString& text)
{
    std::vector<int> starts;
    // Runs of commas, semicolons or whitespace separate the numbers; empty parts are dropped, so
    // empty text gives an empty list.
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const int start = part.toInt(&ok);
        // One bad part discards the whole list: "1, x", "0, 5" and "1, 29, 29" all give an empty
        // result.
        if (!ok || start < 1 || (!starts.empty() && start <= starts.back()))
            return {};
        starts.push_back(start);
    }
    return starts;
}

QString guessedEncoding(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 KiB (1 << 16 bytes) are read; atEnd tells the guesser whether that was the whole
    // file. A file that cannot be opened yields an empty name, and the automatic entry then shows
    // no guess.
    const QByteArray head = file.read(1 << 16);
    return QString::fromStdString(exchange::guessEncoding(
        std::string_view(head.constData(), static_cast<std::size_t>(head.size())), file.atEnd()));
}

} // namespace

SourceOptionsPage::SourceOptionsPage(ImportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("OptionsPage"));
    setTitle(tx("Optionen der Quelle", "Options of the source"));
    setSubTitle(tx("Die Vorschau zeigt die Zeilen, wie der Import sie liest.",
                   "The preview shows the rows as the import reads them."));

    tableLabel = new QLabel(this);
    table = new QComboBox(this);
    table->setObjectName(QStringLiteral("table"));

    textGroup = new QGroupBox(tx("Textdatei", "Text file"), this);
    delimited = new QRadioButton(tx("Mit Trennzeichen", "Delimited"), textGroup);
    delimited->setObjectName(QStringLiteral("delimited"));
    fixedWidth =
        new QRadioButton(tx("Feste Breite, Spalten ab:", "Fixed width, columns at:"), textGroup);
    fixedWidth->setObjectName(QStringLiteral("fixedWidth"));
    delimiter = new QComboBox(textGroup);
    delimiter->setObjectName(QStringLiteral("delimiter"));
    for (const Choice& c : kDelimiters)
        delimiter->addItem(tx(c.german, c.english), static_cast<int>(c.character));
    otherDelimiter = new QLineEdit(textGroup);
    otherDelimiter->setObjectName(QStringLiteral("otherDelimiter"));
    // The other delimiter is a single character; takeOptions also requires it to be ASCII.
    otherDelimiter->setMaxLength(1);
    otherDelimiter->setMaximumWidth(40);
    quote = new QComboBox(textGroup);
    quote->setObjectName(QStringLiteral("quote"));
    for (const Choice& c : kQuotes)
        quote->addItem(tx(c.german, c.english), static_cast<int>(c.character));
    columnStarts = new QLineEdit(textGroup);
    columnStarts->setObjectName(QStringLiteral("columnStarts"));
    columnStarts->setPlaceholderText(QStringLiteral("1, 29, 63"));

    auto* textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(delimited, 0, 0);
    textLayout->addWidget(delimiter, 0, 1);
    textLayout->addWidget(otherDelimiter, 0, 2);
    textLayout->addWidget(new QLabel(tx("Textbegrenzer:", "Quote:"), textGroup), 1, 0,
                          Qt::AlignRight);
    textLayout->addWidget(quote, 1, 1, 1, 2);
    textLayout->addWidget(fixedWidth, 2, 0);
    textLayout->addWidget(columnStarts, 2, 1, 1, 2);
    textLayout->setColumnStretch(1, 1);

    encodingLabel = new QLabel(tx("Zeichenkodierung:", "Encoding:"), this);
    encoding = new QComboBox(this);
    encoding->setObjectName(QStringLiteral("encoding"));
    skipLabel = new QLabel(tx("Zeilen überspringen:", "Rows to skip:"), this);
    skip = new QSpinBox(this);
    skip->setObjectName(QStringLiteral("skip"));
    skip->setToolTip(tx("Zeilen vor der Titelzeile (oder der ersten Datenzeile), etwa eine "
                        "Überschrift über der Tabelle",
                        "Rows before the title row (or the first data row), such as a heading "
                        "above the table"));
    // The spin box allows skipping from 0 up to 1,000,000 rows.
    skip->setRange(0, 1000000);
    titleRow = new QCheckBox(
        tx("Die erste Zeile enthält die Spaltentitel", "The first row holds the column titles"),
        this);
    titleRow->setObjectName(QStringLiteral("titleRow"));

    m_model = new SourcePreviewModel(this);
    for (QComboBox* box : {table, delimiter, quote})
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    table->setMinimumContentsLength(20);
    delimiter->setMinimumContentsLength(10);
    quote->setMinimumContentsLength(10);
    preview = new QTableView(this);
    preview->setObjectName(QStringLiteral("sourcePreview"));
    preview->setModel(m_model);
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->horizontalHeader()->setDefaultSectionSize(120);
    preview->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are a little taller than the font: its height plus 6 pixels.
    preview->verticalHeader()->setDefaultSectionSize(preview->fontMetrics().height() + 6);

    error = new QLabel(this);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: #a00000"));

    auto* form = new QFormLayout;
    form->addRow(tableLabel, table);
    form->addRow(encodingLabel, encoding);
    form->addRow(skipLabel, skip);
    form->addRow(QString(), titleRow);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(textGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(preview, 1);
    layout->addWidget(error);

    // Every control funnels into takeOptions. The column starts are taken only when editing ends,
    // so a half-typed list is not parsed; the other delimiter reacts to textEdited, which setText
    // in showSpecification does not emit.
    const auto changed = [this] { takeOptions(); };
    connect(table, &QComboBox::currentIndexChanged, this, changed);
    // Only delimited is connected: both radio buttons share textGroup and are auto-exclusive, so
    // checking fixedWidth also toggles delimited.
    connect(delimited, &QRadioButton::toggled, this, changed);
    connect(delimiter, &QComboBox::currentIndexChanged, this, changed);
    connect(otherDelimiter, &QLineEdit::textEdited, this, changed);
    connect(quote, &QComboBox::currentIndexChanged, this, changed);
    connect(columnStarts, &QLineEdit::editingFinished, this, changed);
    connect(encoding, &QComboBox::currentIndexChanged, this, changed);
    connect(skip, &QSpinBox::valueChanged, this, changed);
    connect(titleRow, &QCheckBox::toggled, this, changed);
    // The preview is shown when the wizard signals a new one, not directly after reloadPreview.
    connect(&m_wizard, &ImportWizard::previewChanged, this, &SourceOptionsPage::showPreview);
}

void SourceOptionsPage::initializePage()
{
    // Refilling the table list makes the first table current, or the specification's table when
    // tableIndexOf finds it.
    showSpecification();
    // The table shown is the one read, also where none was chosen yet.
    if (m_wizard.spec().kind != SourceKind::Text)
        m_wizard.spec().table = table->currentText().toStdString();
    // Reading the preview again also lets isComplete change once previewChanged arrives.
    m_wizard.reloadPreview();
}

void SourceOptionsPage::showSpecification()
{
    // The clear, addItem, setChecked and setValue calls below emit signals connected to
    // takeOptions; without this guard the half-filled widgets would be written back, e.g.
    // spec.table emptied by table->clear().
    m_showing = true;
    const exchange::ImportSpecification& spec = m_wizard.spec();
    const bool text = spec.kind == SourceKind::Text;
    const bool xml = spec.kind == SourceKind::Xml;
    const bool workbook = spec.kind == SourceKind::Xlsx || spec.kind == SourceKind::Xls ||
                          spec.kind == SourceKind::Ods || spec.kind == SourceKind::Lotus ||
                          spec.kind == SourceKind::QuattroPro;
    // Database tables name their columns: nothing to skip, no title row.
    const bool database = spec.kind == SourceKind::DBase || spec.kind == SourceKind::Paradox ||
                          spec.kind == SourceKind::Access || spec.kind == SourceKind::Spss ||
                          spec.kind == SourceKind::DatabaseTable ||
                          spec.kind == SourceKind::OdbcSource;

    // The same combo box serves as sheet, row element or table, with the caption to suit.
    tableLabel->setText(workbook ? tx("Tabellenblatt:", "Sheet:")
                        : xml    ? tx("Element einer Zeile:", "Row element:")
                                 : tx("Tabelle:", "Table:"));
    tableLabel->setVisible(!text);
    table->setVisible(!text);
    table->clear();
    if (!text) {
        std::string message;
        std::vector<std::string> names;
        // When no reader can be made or it lists no tables, the combo box stays empty.
        if (auto reader = exchange::makeReader(spec, message);
            reader && reader->tables(spec.file, names)) {
            for (const std::string& name : names)
                table->addItem(fromStd(name));
            int index = 0;
            if (exchange::tableIndexOf(names, spec.table, index, message))
                table->setCurrentIndex(index);
        }
    }

    textGroup->setVisible(text);
    delimited->setChecked(!spec.fixedWidth);
    fixedWidth->setChecked(spec.fixedWidth);
    // A delimiter not among kDelimiters selects the "other:" entry and shows the character in
    // otherDelimiter, e.g. '#'.
    int delimiterIndex = delimiter->findData(static_cast<int>(spec.delimiter));
    if (delimiterIndex < 0) {
        delimiterIndex = delimiter->findData(static_cast<int>(kOtherDelimiter));
        otherDelimiter->setText(QString(QLatin1Char(spec.delimiter)));
    }
    delimiter->setCurrentIndex(delimiterIndex);
    // An unknown quote character shows the first entry, the double quote; the specification keeps
    // its value until takeOptions runs.
    quote->setCurrentIndex(std::max(0, quote->findData(static_cast<int>(spec.quote))));
    columnStarts->setText(startsText(spec.columnStarts));

    // Only text and HTML sources take an encoding.
    const bool encoded = text || spec.kind == SourceKind::Html;
    encodingLabel->setVisible(encoded);
    encoding->setVisible(encoded);
    encoding->clear();
    // The encoding is guessed only for text files, from the start of the file.
    const QString guess = text ? guessedEncoding(spec.file) : QString();
    // The automatic entry has empty data, so choosing it stores an empty encoding.
    encoding->addItem(guess.isEmpty()
                          ? tx("Automatisch", "Automatic")
                          : tx("Automatisch (erkannt: %1)", "Automatic (found: %1)").arg(guess),
                      QString());
    for (const char* name : kEncodings)
        encoding->addItem(QLatin1String(name), QLatin1String(name));
    // The match is upper-cased, so "utf-8" finds "UTF-8". A non-empty name not in the list gets an
    // item of its own and is selected as the last entry; an empty one selects the automatic entry.
    const int encodingIndex = encoding->findData(fromStd(spec.encoding).toUpper());
    if (encodingIndex < 0 && !spec.encoding.empty())
        encoding->addItem(fromStd(spec.encoding), fromStd(spec.encoding));
    encoding->setCurrentIndex(encodingIndex >= 0      ? encodingIndex
                              : spec.encoding.empty() ? 0
                                                      : encoding->count() - 1);

    // XML and database sources hide skip and title row, but their values are still loaded here and
    // written back by takeOptions.
    skipLabel->setVisible(!xml && !database);
    skip->setVisible(!xml && !database);
    titleRow->setVisible(!xml && !database);
    skip->setValue(spec.skipRows);
    titleRow->setChecked(spec.titleRow);
    // The guard ends before the enabling below, which emits no signal connected to this page.
    m_showing = false;
    delimiter->setEnabled(delimited->isChecked());
    // The other delimiter is editable only for delimited text with the "other:" entry chosen.
    otherDelimiter->setEnabled(delimited->isChecked() &&
                               delimiter->currentData().toInt() == kOtherDelimiter);
    quote->setEnabled(delimited->isChecked());
    columnStarts->setEnabled(fixedWidth->isChecked());
}

void SourceOptionsPage::takeOptions()
{
    if (m_showing)
        return;
    exchange::ImportSpecification& spec = m_wizard.spec();
    // Text files have no table, so their table name is left as it was.
    if (spec.kind != SourceKind::Text)
        spec.table = table->currentText().toStdString();
    spec.fixedWidth = fixedWidth->isChecked();
    const int chosen = delimiter->currentData().toInt();
    // With "other:" chosen only a single ASCII character (below 0x80) is taken; anything else
    // leaves the previous delimiter in place.
    if (chosen != kOtherDelimiter)
        spec.delimiter = static_cast<char>(chosen);
    else if (otherDelimiter->text().size() == 1 && otherDelimiter->text()[0].unicode() < 0x80)
        spec.delimiter = otherDelimiter->text()[0].toLatin1();
    spec.quote = static_cast<char>(quote->currentData().toInt());
    // A column list that startsOf rejects is stored as empty.
    spec.columnStarts = startsOf(columnStarts->text());
    spec.encoding = encoding->currentData().toString().toStdString();
    spec.skipRows = skip->value();
    spec.titleRow = titleRow->isChecked();
    delimiter->setEnabled(delimited->isChecked());
    otherDelimiter->setEnabled(delimited->isChecked() && chosen == kOtherDelimiter);
    quote->setEnabled(delimited->isChecked());
    columnStarts->setEnabled(fixedWidth->isChecked());
    // Every change reads the preview again.
    m_wizard.reloadPreview();
}

void SourceOptionsPage::showPreview()
{
    const SourcePreview& read = m_wizard.preview();
    m_model->setPreview(&read);
    fitColumns(*preview);
    // A preview that read without error but found no columns is reported as a source without rows.
    error->setText(read.ok() ? QString() : fromStd(read.error));
    if (read.ok() && read.columnCount == 0)
        error->setText(tx("Die Quelle enthält keine Zeilen.", "The source holds no rows."));
    // QWizard queries isComplete again on this signal, which enables or disables Next.
    emit completeChanged();
}

bool SourceOptionsPage::isComplete() const
{
    const SourcePreview& read = m_wizard.preview();
    return read.ok() && read.columnCount > 0;
}

} // namespace app
