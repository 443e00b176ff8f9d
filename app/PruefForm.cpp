/*
 * Lays out the check certificate dialog at fixed pixel positions: a title, a table of caption and
 * result labels, a red message label and a Close button. The rows come from a static table in
 * which a row without a result name is a bold heading. setResult fills each result label, looked
 * up by object name through line(), then calls placeMessage, which shows or hides the SEPA row and
 * resizes the dialog. The message text is kept in m_messageText; a timer started in showEvent
 * blanks and restores it every 500 ms, and hideEvent stops the timer and restores the text.
 */
#include "app/PruefForm.h"

#include "app/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <string_view>

namespace app {
namespace {

// The dialog size without the SEPA row.
constexpr int kWidth = 383;
constexpr int kHeight = 381;
constexpr int kTitleHeight = 40;
constexpr int kBottomHeight = 27;
// The x position where the result column starts; captions wrap within the width to its left, less
// kColumnGap.
constexpr int kResultsX = 153;
constexpr int kColumnGap = 6; // keeps a caption's text off its result line
constexpr int kRowGap = 6;

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The height that the given number of lines of text take.
int linesHeight(const QFontMetrics& metrics, int lines)
{
    // Measures lines copies of "X" joined by newlines inside a dialog-sized rectangle; for
    // example, 2 measures "X\nX".
    return metrics
        .boundingRect(QRect(0, 0, kWidth, kHeight), 0,
                      QStringList(lines, QStringLiteral("X")).join(QLatin1Char('\n')))
        .height();
}

// Any colour other than Red clears the style sheet, so the label falls back to the default text
// colour.
void showLine(QLabel* label, const checking::ResultLine& line)
{
    label->setText(QString::fromStdString(line.text));
    label->setStyleSheet(
        line.colour == checking::LineColour::Red ? QStringLiteral("color: #ff0000;") : QString());
}

} // namespace

TPruefForm::TPruefForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PruefForm"));
    setWindowTitle(QStringLiteral("Tarvion- Test certificate"));
    setFixedSize(kWidth, kHeight);
    QFont arial(QStringLiteral("Liberation Sans")); // Arial's metrics: the captions fit
    arial.setStyleHint(QFont::SansSerif);
    setFont(arial);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QLabel* title = namedLabel("Label1", QStringLiteral("Tarvion - Test certificate"), this);
    title->setFont(pixelFont(font(), 21, true));
    title->setGeometry(12, 0, kWidth - 24, kTitleHeight);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(0, kTitleHeight, kWidth, 2);

    const struct
    {
        const char* captionName;
        const char* caption;
        const char* line; // null: a bold group heading
        int resultLines;  // lines kept free for the longest text of the line
    } rows[] = {
        {"Label2", "Remark date", "mDatum", 2}, // the date rules' texts take two lines
        {"Label3", "Client", nullptr, 0},
        {"Label4", "Name", "mName", 1},
        {"Label5", "Account number", "mKonto", 1},
        {"Label6", "Bank code number", "mBLZ", 1},
        {"Label7", "Exchange data", nullptr, 0},
        {"Label8", "Amount < 1 EUR", "m1EUR", 1},
        {"Label9", "Amount > 50.000 EUR", "mB50000", 1},
        {"Label10", "Announce-requiring amount", "mMelde", 1},
        {"Label14", "Missing payee name", "mEmpfName", 1},
        {"Label11", "Incorrect IBAN", "mIBAN", 1},
        {"Label12", "Incorrect BIC", "mBIC", 1},
        {"Label13", "Incorrect Date", "mAusDat", 1},
        {"Label15", "No SEPA payment", "mSepa", 1}, // shown for a SEPA file only
    };
    // Each row is as high as its wrapped caption or the lines kept for its
    // result, whichever is more.
    int y = kTitleHeight + 6;
    for (const auto& row : rows) {
        // Records the top of the SEPA row, so placeMessage can hide that row and move the message
        // up into its place.
        if (row.line && std::string_view(row.line) == "mSepa")
            m_sepaTop = y;
        QLabel* caption = namedLabel(row.captionName, QLatin1String(row.caption), this);
        caption->setFont(pixelFont(font(), 11, row.line == nullptr));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setWordWrap(true);
        // Result rows are indented 16 pixels and headings 8, so the caption width is 153 − 6 − 16
        // = 131 for result rows and 139 for headings.
        const int x = row.line ? 16 : 8;
        const int captionWidth = kResultsX - kColumnGap - x;
        const QFontMetrics metrics = caption->fontMetrics();
        // A row is as tall as its wrapped caption or its reserved result lines, whichever is more;
        // headings reserve 0 lines, so only their caption counts.
        const int height = std::max(
            metrics
                .boundingRect(QRect(0, 0, captionWidth, kHeight), Qt::TextWordWrap, caption->text())
                .height(),
            linesHeight(metrics, row.resultLines));
        caption->setGeometry(x, y, captionWidth, height);
        if (row.line) {
            QLabel* result = namedLabel(row.line, QStringLiteral("OK"), this);
            result->setFont(pixelFont(font(), 11, true));
            result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            result->setWordWrap(true);
            // Result labels are 383 − 153 − 8 = 222 pixels wide and as tall as their caption.
            result->setGeometry(kResultsX, y, kWidth - kResultsX - 8, height);
        }
        y += height + kRowGap;
    }

    m_message = namedLabel("mHinweis", {}, this);
    m_message->setFont(pixelFont(font(), 16, true));
    m_message->setStyleSheet(QStringLiteral("color: #ff0000;"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // This y lies below the last row, with the SEPA row counted in.
    m_messageTop = y;

    m_bottomRule = new QFrame(this);
    m_bottomRule->setFrameShape(QFrame::HLine);
    m_close = namedButton("LMDSpeedButton1", QStringLiteral("Close"), {}, this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog starts in the non-SEPA layout.
    placeMessage(false);

    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        // Each timeout swaps between empty and the stored text, so the message is visible for half
        // of each second.
        m_message->setText(m_message->text().isEmpty() ? m_messageText : QString());
    });
}

void TPruefForm::placeMessage(bool sepa)
{
    // The SEPA line is shown for a SEPA file only; the form grows by its row
    // then, so the message keeps its room.
    const int height = kHeight + (sepa ? m_messageTop - m_sepaTop : 0);
    const int top = sepa ? m_messageTop : m_sepaTop;
    findChild<QLabel*>(QStringLiteral("Label15"))->setVisible(sepa);
    line("mSepa")->setVisible(sepa);
    setFixedSize(kWidth, height);
    // The message fills from its top down to 4 pixels above the bottom strip that holds the rule
    // and the button.
    m_message->setGeometry(8, top, kWidth - 16, height - kBottomHeight - 4 - top);
    m_bottomRule->setGeometry(0, height - kBottomHeight - 2, kWidth, 2);
    m_close->setGeometry(kWidth - 88, height - kBottomHeight + 2, 80, kBottomHeight - 4);
}

// Returns null when no child QLabel has that name; setResult relies on every result name in the
// table existing.
QLabel* TPruefForm::line(const char* name) const
{
    return findChild<QLabel*>(QLatin1String(name));
}

void TPruefForm::setResult(const checking::CheckResult& r)
{
    showLine(line("mDatum"), r.mDatum);
    showLine(line("mName"), r.mName);
    showLine(line("mKonto"), r.mKonto);
    showLine(line("mBLZ"), r.mBLZ);
    showLine(line("m1EUR"), r.m1EUR);
    showLine(line("mB50000"), r.mB50000);
    showLine(line("mMelde"), r.mMelde);
    showLine(line("mEmpfName"), r.mEmpfName);
    showLine(line("mIBAN"), r.mIBAN);
    showLine(line("mBIC"), r.mBIC);
    showLine(line("mAusDat"), r.mAusDat);
    showLine(line("mSepa"), r.mSepa);
    placeMessage(r.sepa);
    // The text is kept so the blink timer and hideEvent can restore it, and it is also set at once
    // so it shows even while the timer is off.
    m_messageText = QString::fromStdString(r.mHinweis);
    m_message->setText(m_messageText);
}

void TPruefForm::showEvent(QShowEvent* event)
{
    // Centres the dialog over its parent; without a parent, the window system chooses the
    // position.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Each showing starts the blink with the message visible.
    m_message->setText(m_messageText);
    m_blink->start();
    QDialog::showEvent(event);
}

void TPruefForm::hideEvent(QHideEvent* event)
{
    // Stopping the timer and restoring the text keeps the message from being left blank for the
    // next showing.
    m_blink->stop();
    m_message->setText(m_messageText);
    QDialog::hideEvent(event);
}

} // namespace app
