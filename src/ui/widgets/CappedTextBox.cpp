#include "ui/widgets/CappedTextBox.h"

#include <QRegularExpression>
#include <QTextCursor>

#include <algorithm>

namespace {

// The length the text has with CR LF line breaks.
qsizetype lengthWithCrLf(const QString& plain)
{
    return plain.size() + plain.count(QLatin1Char('\n'));
}

} // namespace

CappedTextBox::CappedTextBox(int maxLength, QWidget* parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    connect(document(), &QTextDocument::contentsChange, this, &CappedTextBox::noteChange);
    // Cut once the document has settled: changing it from inside its change notice upsets the layout.
    connect(this, &QPlainTextEdit::textChanged, this, &CappedTextBox::cutToLength);
}

QString CappedTextBox::text() const
{
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void CappedTextBox::setText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    setPlainText(QString(text).replace(lineBreak, QStringLiteral("\n")));
}

void CappedTextBox::noteChange(int position, int /*charsRemoved*/, int charsAdded)
{
    if (!m_cutting) {
        m_addedFrom = position;
        m_addedTo = position + charsAdded;
    }
}

void CappedTextBox::cutToLength()
{
    if (m_cutting) {
        return;
    }
    const QString plain = toPlainText();
    qsizetype excess = lengthWithCrLf(plain) - m_maxLength;
    if (excess <= 0) {
        return;
    }
    // Take back the end of what was just added; what stood in the box before stays.
    const qsizetype end = std::clamp<qsizetype>(m_addedTo, 0, plain.size());
    qsizetype start = end;
    while (excess > 0 && start > std::max<qsizetype>(0, m_addedFrom)) {
        --start;
        excess -= plain.at(start) == QLatin1Char('\n') ? 2 : 1;
    }
    m_cutting = true;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (excess > 0) {
        // Longer than the limit before this change too: keep the first part.
        qsizetype keep = 0;
        qsizetype length = 0;
        const QString rest = toPlainText();
        while (keep < rest.size() && length + (rest.at(keep) == QLatin1Char('\n') ? 2 : 1) <= m_maxLength) {
            length += rest.at(keep) == QLatin1Char('\n') ? 2 : 1;
            ++keep;
        }
        cursor.setPosition(int(keep));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_cutting = false;
    // The caret stays where the refused characters would have ended.
    QTextCursor caret = textCursor();
    caret.setPosition(qMin(int(start), document()->characterCount() - 1));
    setTextCursor(caret);
}
