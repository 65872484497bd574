#pragma once

#include <QPlainTextEdit>

// A text box of several lines that holds at most `maxLength` characters, each line break counting as the two
// characters CR LF it stands for in text(). Typing past the limit is refused; a paste, a drop or a text set by the
// program keeps only what fits.
class CappedTextBox final : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CappedTextBox)

public:
    explicit CappedTextBox(int maxLength, QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    // The text with CR LF line breaks, whatever the box holds them as.
    QString text() const;
    void setText(const QString& text);

private:
    void noteChange(int position, int charsRemoved, int charsAdded);
    void cutToLength();

    const int m_maxLength;
    // The characters the last change added, which a cut takes back from their end.
    int m_addedFrom = 0;
    int m_addedTo = 0;
    bool m_cutting = false;
};
