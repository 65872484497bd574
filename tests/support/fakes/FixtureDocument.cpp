/*
 * Fake completed documents built from fixed markup and element lists, with factories for the
 * account, sign-in, refusal, failure and frame cases. Interactions are checked against the element
 * list: setValue accepts only inputs, submit accepts only forms, and click accepts any listed
 * element. Each accepted interaction is recorded in the values map or the clicked list for tests
 * to read. The status and top-level flag default to 200 and true, and only the failure and frame
 * factories change them.
 */
#include "FixtureDocument.h"

#include "platform/LoadFailure.h"

FixtureDocument::FixtureDocument(const QString& url, const std::optional<QString>& bodyMarkup,
                                 const QList<HtmlElementInfo>& elements)
    : m_url(url), m_bodyMarkup(bodyMarkup), m_elements(elements)
{
}

FixtureDocument FixtureDocument::accountPage(const QString& payPeriod, const QString& today, const QString& clock)
{
    // The multi-argument arg fills %1, %2 and %3 in one pass, so a figure that itself contains a
    // percent marker is not replaced again.
    const QString markup =
        QStringLiteral("<h1>Account</h1>\n<table class=dataTable>\n<tbody><tr><th>Period</th><th>Sales</th></tr>\n"
                       "<tr><td>Current pay period</td><td class=tableColumnNumeric>%1</td></tr>\n</tbody></table>\n"
                       "<table class=dataTable>\n<tbody><tr><td><b>Daily Sales Snapshot</b></td><td>Today</td>"
                       "<td align=right>%2</td></tr>\n<tr><td>Clickbank time:</td><td>%3</td></tr>\n"
                       "</tbody></table>\n")
            .arg(payPeriod, today, clock);
    return FixtureDocument(QStringLiteral("https://www.clickbank.com/account/mainMenu.htm"), markup);
}

std::optional<QString> FixtureDocument::content() const
{
    // A document with no markup has no content at all, rather than an empty page.
    if (!m_bodyMarkup) {
        return std::nullopt;
    }
    // Only the body is wrapped, and the head is always empty.
    return QStringLiteral("<html><head></head><body>") + *m_bodyMarkup + QStringLiteral("</body></html>");
}

FixtureDocument FixtureDocument::refusalPage()
{
    // The refusal carries the sign-in page's elements, so a reader that looks for the form on it
    // finds the same inputs and button.
    return FixtureDocument(QStringLiteral("https://www.clickbank.com/login.htm"),
                           QStringLiteral("<p class=error>INVALID account nickname and/or PASSWORD.</p>"),
                           signInPage(QString()).allElements());
}

FixtureDocument FixtureDocument::signInPage(const QString& url)
{
    // Builds an element with the given index, tag, name and type.
    const auto element = [](int index, const char* tag, const char* name, const char* type) {
        return HtmlElementInfo{index, QLatin1String(tag), QLatin1String(name), QLatin1String(type)};
    };
    // The form comes before its button and bears the same name: only the button may be clicked.
    return FixtureDocument(url, QStringLiteral("<form name=login><input type=text name=nick></form>"),
                           {element(0, "table", "", ""), element(1, "form", "login", ""),
                            element(2, "input", "token", "hidden"), element(3, "input", "nick", "text"),
                            element(4, "input", "pass", "password"), element(5, "input", "login", "submit")});
}

FixtureDocument FixtureDocument::failure(const QString& reason)
{
    // The markup is present but empty, so content() still returns a page; only the status drops to
    // 0.
    FixtureDocument document(ErrorAddress(reason), QString());
    document.m_httpStatus = 0;
    return document;
}

FixtureDocument FixtureDocument::frame(const QString& url, const QString& bodyMarkup,
                                       const QList<HtmlElementInfo>& elements)
{
    FixtureDocument document(url, bodyMarkup, elements);
    // Only the top-level flag differs from a plain document, and the status stays 200.
    document.m_topLevel = false;
    return document;
}

const HtmlElementInfo* FixtureDocument::element(int index) const
{
    // Matches on the stored index field rather than the list position, so elements need not be
    // listed in order; with duplicates the first match wins.
    for (const HtmlElementInfo& info : m_elements) {
        if (info.index == index) {
            return &info;
        }
    }
    return nullptr;
}

bool FixtureDocument::setValue(int elementIndex, const QString& text)
{
    const HtmlElementInfo* info = element(elementIndex);
    if (info == nullptr || info->tagName != QLatin1String("input")) {
        return false;
    }
    // Values are keyed by element name, so two inputs that share a name overwrite each other.
    m_values.insert(info->name, text);
    return true;
}

bool FixtureDocument::click(int elementIndex)
{
    if (element(elementIndex) == nullptr) {
        return false;
    }
    // Clicks are not checked by tag, and a repeated click is recorded each time.
    m_clicked << elementIndex;
    return true;
}

bool FixtureDocument::submit(int formIndex)
{
    const HtmlElementInfo* info = element(formIndex);
    if (info == nullptr || info->tagName != QLatin1String("form")) {
        return false;
    }
    // A submit goes into the same list as clicks, so clicked() cannot tell a submitted form from a
    // clicked element.
    m_clicked << formIndex;
    return true;
}

std::optional<FormTarget> FixtureDocument::submissionTarget(int elementIndex) const
{
    if (element(elementIndex) == nullptr) {
        return std::nullopt;
    }
    // Any listed element gets a target, whether it is a form or not; without setFormTarget the
    // target is the document's own address with true as its second field.
    return m_formTarget ? m_formTarget : FormTarget{m_url, true};
}
