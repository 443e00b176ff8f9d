/*
 * Shows and edits the export options of the wizard's specification: the title row for every
 * format, and for text-like formats the delimited or fixed layout, delimiter, text qualifier,
 * record end and character set. initializePage sets every widget from the specification with
 * m_showing raised, so the change signals wired in the constructor do not write half-set values
 * back. A single takeOptions then copies all widgets into the options and derives which text
 * widgets are enabled. After that every user change runs takeOptions again, so the options follow
 * the widgets.
 */
#include "app/exportwizard/ExportOptionsPage.h"

#include "app/exportwizard/ExportWizard.h"
#include "app/importwizard/WizardTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace app {

namespace {

using exchange::ExportFormat;

// Item data of the "other" entry in the delimiter box; takeOptions compares against it to read the
// character from the line edit instead.
const char kOther = '\x01';

// The formats that show the text group; initializePage further limits fixed width to Text alone.
bool isText(ExportFormat format)
{
    return format == ExportFormat::Text || format == ExportFormat::Csv ||
           format == ExportFormat::Clipboard;
}

} // namespace

ExportOptionsPage::ExportOptionsPage(ExportWizard& wizard) : m_wizard(wizard)
{
    setObjectName(QStringLiteral("OptionsPage"));
    setTitle(tx("Optionen", "Options"));
    setSubTitle(tx("Datumsangaben werden als Tag.Monat.Jahr geschrieben, Beträge mit einem Punkt "
                   "vor den Nachkommastellen.",
                   "Dates are written as day.month.year, amounts with a point before the "
                   "decimals."));

    titles = new QCheckBox(
        tx("Zeile mit den Spaltentiteln schreiben", "Write the row of column titles"), this);
    titles->setObjectName(QStringLiteral("titles"));

    textGroup = new QGroupBox(tx("Textdatei", "Text file"), this);
    delimited = new QRadioButton(tx("Mit Trennzeichen:", "Delimited:"), textGroup);
    delimited->setObjectName(QStringLiteral("delimited"));
    fixedWidth = new QRadioButton(tx("Feste Spaltenbreite", "Fixed width"), textGroup);
    fixedWidth->setObjectName(QStringLiteral("fixedWidth"));
    delimiter = new QComboBox(textGroup);
    delimiter->setObjectName(QStringLiteral("delimiter"));
    delimiter->addItem(tx("Tabulator", "Tab"), int('\t'));
    delimiter->addItem(tx("Semikolon ;", "Semicolon ;"), int(';'));
    delimiter->addItem(tx("Komma ,", "Comma ,"), int(','));
    delimiter->addItem(tx("Leerzeichen", "Blank"), int(' '));
    delimiter->addItem(tx("Strich |", "Bar |"), int('|'));
    delimiter->addItem(tx("anderes:", "other:"), int(kOther));
    otherDelimiter = new QLineEdit(textGroup);
    otherDelimiter->setObjectName(QStringLiteral("otherDelimiter"));
    // A single character only; takeOptions accepts it only when its code is below 0x80.
    otherDelimiter->setMaxLength(1);
    otherDelimiter->setMaximumWidth(40);
    qualifier = new QComboBox(textGroup);
    qualifier->setObjectName(QStringLiteral("qualifier"));
    qualifier->addItem(tx("keiner", "none"), 0);
    qualifier->addItem(tx("\" (doppelt)", "\" (double)"), int('"'));
    qualifier->addItem(tx("' (einfach)", "' (single)"), int('\''));
    recordEnd = new QComboBox(textGroup);
    recordEnd->setObjectName(QStringLiteral("recordEnd"));
    // The item data is the record end itself, copied as is into the options.
    recordEnd->addItem(QStringLiteral("CR LF (Windows)"), QStringLiteral("\r\n"));
    recordEnd->addItem(QStringLiteral("LF (Unix)"), QStringLiteral("\n"));
    encoding = new QComboBox(textGroup);
    encoding->setObjectName(QStringLiteral("encoding"));
    encoding->addItem(QStringLiteral("ANSI (Windows-1252)"), QStringLiteral("WINDOWS-1252"));
    encoding->addItem(QStringLiteral("UTF-8"), QStringLiteral("UTF-8"));
    encoding->addItem(QStringLiteral("ISO-8859-15"), QStringLiteral("ISO-8859-15"));
    encoding->addItem(QStringLiteral("DOS (CP850)"), QStringLiteral("CP850"));

    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(delimited);
    delimiterRow->addWidget(delimiter, 1);
    delimiterRow->addWidget(otherDelimiter);
    auto* form = new QFormLayout;
    form->addRow(tx("Textbegrenzer:", "Text qualifier:"), qualifier);
    form->addRow(tx("Zeilenende:", "Record end:"), recordEnd);
    form->addRow(tx("Zeichensatz:", "Character set:"), encoding);
    auto* textLayout = new QVBoxLayout(textGroup);
    textLayout->addLayout(delimiterRow);
    textLayout->addWidget(fixedWidth);
    textLayout->addLayout(form);

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titles);
    layout->addWidget(textGroup);
    layout->addWidget(note);
    layout->addStretch();

    const auto changed = [this] { takeOptions(); };
    connect(titles, &QCheckBox::toggled, this, changed);
    connect(delimited, &QRadioButton::toggled, this, changed);
    connect(delimiter, &QComboBox::currentIndexChanged, this, changed);
    connect(otherDelimiter, &QLineEdit::textEdited, this, changed);
    connect(qualifier, &QComboBox::currentIndexChanged, this, changed);
    connect(recordEnd, &QComboBox::currentIndexChanged, this, changed);
    connect(encoding, &QComboBox::currentIndexChanged, this, changed);
}

void ExportOptionsPage::initializePage()
{
    m_showing = true;
    const exchange::ExportSpecification& spec = m_wizard.spec();
    const exchange::ExportOptions& o = spec.options;
    titles->setChecked(o.titles);
    delimited->setChecked(!o.fixedWidth);
    fixedWidth->setChecked(o.fixedWidth);
    // A delimiter not among the fixed entries selects "other" and puts the character into the line
    // edit, so a spec delimiter of '#' shows as "other: #".
    int index = delimiter->findData(int(o.delimiter));
    if (index < 0) {
        index = delimiter->findData(int(kOther));
        otherDelimiter->setText(QString(QLatin1Char(o.delimiter)));
    }
    delimiter->setCurrentIndex(index);
    // findData gives -1 for an unknown value, so std::max falls back to the first entry: "none"
    // for the qualifier, CR LF for the record end.
    qualifier->setCurrentIndex(std::max(0, qualifier->findData(int(o.qualifier))));
    recordEnd->setCurrentIndex(std::max(0, recordEnd->findData(fromStd(o.recordEnd))));
    // Encodings are matched upper-cased, so a spec with "utf-8" selects the UTF-8 entry; an
    // encoding not listed is appended as its own entry and selected, so it is kept rather than
    // replaced.
    index = encoding->findData(fromStd(o.encoding).toUpper());
    if (index < 0) {
        encoding->addItem(fromStd(o.encoding), fromStd(o.encoding));
        index = encoding->count() - 1;
    }
    encoding->setCurrentIndex(index);
    const bool text = isText(spec.format);
    textGroup->setVisible(text);
    // Only plain text can be fixed width. takeOptions reads fixedWidth as off while it is
    // disabled, so a spec with fixedWidth set and format Csv is written back as delimited.
    fixedWidth->setEnabled(spec.format == ExportFormat::Text);
    note->setText(text ? QString()
                       : tx("Das Format „%1“ hat keine weiteren Optionen.",
                            "The format \"%1\" has no further options.")
                             .arg(fromStd(exchange::exportFormatLabel(spec.format,
                                                                      exchange::germanTexts()))));
    m_showing = false;
    takeOptions();
}

void ExportOptionsPage::takeOptions()
{
    if (m_showing)
        return;
    exchange::ExportOptions& o = m_wizard.spec().options;
    o.titles = titles->isChecked();
    o.fixedWidth = fixedWidth->isChecked() && fixedWidth->isEnabled();
    const int chosen = delimiter->currentData().toInt();
    // Choosing "other" with an empty, multi-character or non-ASCII entry leaves the previous
    // delimiter in the options unchanged.
    if (chosen != kOther)
        o.delimiter = static_cast<char>(chosen);
    else if (otherDelimiter->text().size() == 1 && otherDelimiter->text()[0].unicode() < 0x80)
        o.delimiter = otherDelimiter->text()[0].toLatin1();
    o.qualifier = static_cast<char>(qualifier->currentData().toInt());
    o.recordEnd = recordEnd->currentData().toString().toStdString();
    o.encoding = encoding->currentData().toString().toStdString();
    // Enabled states follow the layout choice on every change; the other-delimiter field is open
    // only when "other" is chosen in a delimited layout.
    delimiter->setEnabled(delimited->isChecked());
    otherDelimiter->setEnabled(delimited->isChecked() && chosen == kOther);
    qualifier->setEnabled(delimited->isChecked());
}

} // namespace app
