#pragma once

#include "platform/html/ParsedHtml.h"

#include <QHash>
#include <QString>

// The live state of a page's form controls (values typed, boxes checked, options chosen) on top of what the
// markup says, as a browser keeps it while the page is shown.
class FormControls {
public:
    explicit FormControls(const ParsedHtml& page) : m_page(page) {}

    // The type of an input (lower case, "text" when missing or unknown) or of a button ("submit" by default).
    QString controlType(int index) const;
    bool takesValue(int index) const;

    QString value(int index) const;
    bool setValue(int index, const QString& text);
    bool checked(int index) const;
    void setChecked(int index, bool bNew);
    // Whether an option is chosen: from the markup or by default (the first option of a single-choice list).
    bool selected(int optionIndex) const;
    bool disabled(int index) const;

    // The options of a list, in order.
    QList<int> optionsOf(int selectIndex) const;
    // The value an option sends: its value attribute, else its text with spaces collapsed.
    QString optionValue(int optionIndex) const;

private:
    int selectOf(int optionIndex) const;

    const ParsedHtml& m_page;
    QHash<int, QString> m_values;
    QHash<int, bool> m_checked;
    QHash<int, bool> m_selected;
};
