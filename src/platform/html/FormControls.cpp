/*
 * Keeps a page's control state as overrides in three hashes keyed by element index (typed values,
 * checked states, chosen options). Wherever a control has no override, the markup decides. A
 * list's options are found by walking the elements that follow the list, and a single-choice
 * list's default choice is worked out again each time it is asked for. Indices are those of the
 * ParsedHtml held by reference, which must outlive this object.
 */
#include "platform/html/FormControls.h"

#include <gumbo.h>

namespace {

// Walks the parent links up to the root; a node does not count as its own descendant.
bool isDescendant(const GumboNode* node, const GumboNode* ancestor)
{
    for (const GumboNode* up = node->parent; up != nullptr; up = up->parent) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

QString FormControls::controlType(int index) const
{
    QString tag = m_page.tagName(index);
    const QString type = m_page.attribute(index, "type").trimmed().toLower();
    if (tag == QLatin1String("button")) {
        // A button's type is "button" or "reset" only when written so; any other value, or none,
        // makes it a submit button.
        return type == QLatin1String("button") || type == QLatin1String("reset") ? type : QStringLiteral("submit");
    }
    if (tag != QLatin1String("input")) {
        // Other tags come back as their tag name, which is how select and textarea are told apart
        // from inputs.
        return tag;
    }
    static const QStringList known = {"hidden",   "text",  "search", "tel",      "url",   "email",
                                      "password", "date",  "month",  "week",     "time",  "datetime-local",
                                      "number",   "range", "color",  "checkbox", "radio", "file",
                                      "submit",   "image", "reset",  "button"};
    return known.contains(type) ? type : QStringLiteral("text");
}

bool FormControls::takesValue(int index) const
{
    const QString tag = m_page.tagName(index);
    return tag == QLatin1String("input") || tag == QLatin1String("textarea") || tag == QLatin1String("select");
}

QString FormControls::value(int index) const
{
    const auto typed = m_values.constFind(index);
    if (typed != m_values.constEnd()) {
        return *typed;
    }
    const QString tag = m_page.tagName(index);
    if (tag == QLatin1String("textarea")) {
        return ParsedHtml::textOf(m_page.element(index));
    }
    if (tag == QLatin1String("select")) {
        for (const int option : optionsOf(index)) {
            if (selected(option)) {
                return optionValue(option);
            }
        }
        return QString();
    }
    const QString type = controlType(index);
    // A box or radio without a value attribute sends "on" when it is checked.
    if ((type == QLatin1String("checkbox") || type == QLatin1String("radio")) && !m_page.hasAttribute(index, "value")) {
        return QStringLiteral("on");
    }
    return m_page.attribute(index, "value");
}

bool FormControls::setValue(int index, const QString& text)
{
    if (!takesValue(index)) {
        return false;
    }
    if (m_page.tagName(index) == QLatin1String("select")) {
        const QList<int> options = optionsOf(index);
        int chosen = -1;
        for (const int option : options) {
            // The first option whose sent value equals the text is chosen. When no option matches,
            // nothing changes and the call returns false.
            if (optionValue(option) == text) {
                chosen = option;
                break;
            }
        }
        if (chosen < 0) {
            return false;
        }
        // Every option of the list gets an explicit state, so the markup's selected attributes
        // stop counting for it, and a multiple-choice list is left with just this one option
        // chosen.
        for (const int option : options) {
            m_selected.insert(option, option == chosen);
        }
        return true;
    }
    m_values.insert(index, text);
    return true;
}

bool FormControls::checked(int index) const
{
    // A state set through setChecked wins; otherwise the markup's checked attribute decides.
    return m_checked.value(index, m_page.hasAttribute(index, "checked"));
}

void FormControls::setChecked(int index, bool bNew)
{
    if (bNew && controlType(index) == QLatin1String("radio")) {
        // Checking a radio button unchecks the others of its group in the same form.
        const QString name = m_page.attribute(index, "name");
        // Radios are grouped by equal name and equal form owner. Unchecking a radio leaves the
        // rest of its group as it is.
        for (int other = 0; other < m_page.elementCount(); ++other) {
            if (other != index && controlType(other) == QLatin1String("radio") &&
                m_page.attribute(other, "name") == name && m_page.formOwner(other) == m_page.formOwner(index)) {
                m_checked.insert(other, false);
            }
        }
    }
    m_checked.insert(index, bNew);
}

bool FormControls::disabled(int index) const
{
    return m_page.hasAttribute(index, "disabled");
}

int FormControls::selectOf(int optionIndex) const
{
    // Gives the nearest list above the option, or -1 for an option that sits outside any list.
    for (const GumboNode* up = m_page.element(optionIndex)->parent; up != nullptr; up = up->parent) {
        if (up->type == GUMBO_NODE_ELEMENT && up->v.element.tag == GUMBO_TAG_SELECT) {
            return m_page.indexOf(up);
        }
    }
    return -1;
}

bool FormControls::selected(int optionIndex) const
{
    const auto chosen = m_selected.constFind(optionIndex);
    if (chosen != m_selected.constEnd()) {
        return *chosen;
    }
    const int select = selectOf(optionIndex);
    if (select < 0) {
        return m_page.hasAttribute(optionIndex, "selected");
    }
    // A size above 1 counts as a multiple-choice list, where only the markup's selected attribute
    // decides.
    const bool multiple = m_page.hasAttribute(select, "multiple") || m_page.attribute(select, "size").toInt() > 1;
    if (multiple) {
        return m_page.hasAttribute(optionIndex, "selected");
    }
    // A single-choice list shows the last option marked selected, else its first usable option.
    const QList<int> options = optionsOf(select);
    // Example: with options A, B (selected) and C (selected), C is shown. With none marked and A
    // disabled, B is shown.
    int shown = -1;
    for (const int option : options) {
        if (m_page.hasAttribute(option, "selected")) {
            shown = option;
        }
    }
    if (shown < 0) {
        for (const int option : options) {
            if (!disabled(option)) {
                shown = option;
                break;
            }
        }
    }
    return shown == optionIndex;
}

QList<int> FormControls::optionsOf(int selectIndex) const
{
    QList<int> options;
    const GumboNode* select = m_page.element(selectIndex);
    if (select == nullptr) {
        return options;
    }
    // Stops at the first element that is not inside the list, so it relies on a list's descendants
    // following it directly in index order. Options inside nested groups count too.
    for (int i = selectIndex + 1; i < m_page.elementCount() && isDescendant(m_page.element(i), select); ++i) {
        if (m_page.tagName(i) == QLatin1String("option")) {
            options.append(i);
        }
    }
    return options;
}

QString FormControls::optionValue(int optionIndex) const
{
    if (m_page.hasAttribute(optionIndex, "value")) {
        return m_page.attribute(optionIndex, "value");
    }
    // An option whose markup reads " Big  box " sends "Big box".
    return ParsedHtml::textOf(m_page.element(optionIndex)).simplified();
}
