/*
 * Serves one fetched page to handlers: reads come from the parsed tree and are cached on first
 * request, writes go to a FormControls made on first use, and clicks or submissions end by passing
 * a PageRequest to the navigator. A document without a parse answers with empty text, an empty
 * element list and false for every action, except content, which has no value. Sending a form and
 * submissionTarget both go through FormSubmission::build, with the form chosen by formSentBy and
 * addresses resolved against baseUrl.
 */
#include "platform/html/LoadedDocument.h"

#include "platform/html/FormSubmission.h"
#include "platform/html/LegacyHtmlSerializer.h"

LoadedDocument::LoadedDocument(quint64 navigationId, FetchedDocument fetched, Navigator navigate)
    : m_navigationId(navigationId), m_fetched(std::move(fetched)), m_navigate(std::move(navigate))
{
    // Markup already made with the fetch is reused, so the first bodyMarkup call does no
    // serializing.
    if (m_fetched.bodyMarkupMade) {
        m_bodyMarkup = m_fetched.bodyMarkup;
    }
}

FormControls& LoadedDocument::controls() const
{
    // Precondition: m_fetched.html is set; every caller checks it, directly or through formSentBy,
    // before getting here.
    if (!m_controls) {
        m_controls = std::make_unique<FormControls>(*m_fetched.html);
    }
    return *m_controls;
}

std::optional<QString> LoadedDocument::bodyMarkup() const
{
    if (!m_bodyMarkup) {
        // A page without a body element serializes to an empty string.
        m_bodyMarkup = m_fetched.html ? LegacyHtmlSerializer::innerHtml(m_fetched.html->body()) : QString();
    }
    return m_bodyMarkup;
}

std::optional<QString> LoadedDocument::bodyText() const
{
    if (!m_bodyText) {
        m_bodyText = m_fetched.html ? LegacyHtmlSerializer::innerText(m_fetched.html->body()) : QString();
    }
    return m_bodyText;
}

std::optional<QString> LoadedDocument::content() const
{
    // Unlike the other text views, a missing parse gives no value rather than an empty string.
    if (!m_fetched.html) {
        return std::nullopt;
    }
    return m_fetched.html->source();
}

std::optional<QString> LoadedDocument::title() const
{
    if (m_fetched.html) {
        // The first title in document order wins, wherever it sits; runs of whitespace in its text
        // are collapsed.
        for (int i = 0; i < m_fetched.html->elementCount(); ++i) {
            if (m_fetched.html->tagName(i) == QLatin1String("title")) {
                return ParsedHtml::textOf(m_fetched.html->element(i)).simplified();
            }
        }
    }
    return QString();
}

QList<HtmlElementInfo> LoadedDocument::allElements() const
{
    if (m_elements) {
        return *m_elements;
    }
    QList<HtmlElementInfo> elements;
    if (!m_fetched.html) {
        return elements;
    }
    const ParsedHtml& page = *m_fetched.html;
    elements.reserve(page.elementCount());
    for (int i = 0; i < page.elementCount(); ++i) {
        HtmlElementInfo info;
        info.index = i;
        info.tagName = page.tagName(i);
        info.name = page.attribute(i, "name");
        // Only inputs and buttons are given a control type.
        if (info.tagName == QLatin1String("input") || info.tagName == QLatin1String("button")) {
            info.type = controls().controlType(i);
        }
        elements.append(info);
    }
    m_elements = elements;
    return elements;
}

bool LoadedDocument::setValue(int elementIndex, const QString& text)
{
    return m_fetched.html && controls().setValue(elementIndex, text);
}

bool LoadedDocument::click(int elementIndex)
{
    if (!m_fetched.html || elementIndex < 0 || elementIndex >= m_fetched.html->elementCount()) {
        return false;
    }
    const ParsedHtml& page = *m_fetched.html;
    const QString tag = page.tagName(elementIndex);
    const QString type = controls().controlType(elementIndex);
    if ((tag == QLatin1String("a") || tag == QLatin1String("area")) && page.hasAttribute(elementIndex, "href")) {
        // e.g. href="../next" on a page at /a/b/c resolves to /a/next; a link with any other
        // scheme than http or https sends nothing, yet click still returns true.
        const QUrl target = baseUrl().resolved(QUrl(page.attribute(elementIndex, "href").trimmed()));
        if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https")) {
            PageRequest request;
            request.url = target.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
            request.referrer = m_fetched.url;
            m_navigate(request);
        }
    } else if (const int form = formSentBy(elementIndex); form >= 0) {
        send(form, elementIndex);
    } else if (type == QLatin1String("checkbox")) {
        // A checkbox toggles, while a click only ever sets a radio to checked.
        controls().setChecked(elementIndex, !controls().checked(elementIndex));
    } else if (type == QLatin1String("radio")) {
        controls().setChecked(elementIndex, true);
    }
    return true;
}

int LoadedDocument::formSentBy(int elementIndex) const
{
    if (!m_fetched.html || elementIndex < 0 || elementIndex >= m_fetched.html->elementCount()) {
        return -1;
    }
    const QString tag = m_fetched.html->tagName(elementIndex);
    const QString type = controls().controlType(elementIndex);
    const bool submitControl = (tag == QLatin1String("input") || tag == QLatin1String("button")) &&
                               (type == QLatin1String("submit") || type == QLatin1String("image"));
    // A disabled control sends nothing; otherwise the form is whatever owner the parse assigned.
    return submitControl && !controls().disabled(elementIndex) ? m_fetched.html->formOwner(elementIndex) : -1;
}

std::optional<FormTarget> LoadedDocument::submissionTarget(int elementIndex) const
{
    const int form = formSentBy(elementIndex);
    if (form < 0) {
        return std::nullopt;
    }
    // The very request a click would make, so that what is checked is what would be sent.
    const std::optional<PageRequest> request =
        FormSubmission::build(*m_fetched.html, controls(), form, elementIndex, baseUrl(), m_fetched.charset);
    if (!request) {
        return std::nullopt;
    }
    // The query is removed, so a GET form to /search with q=x reports /search; the method comes
    // from the request's post flag.
    return FormTarget{QUrl(request->url).toString(QUrl::FullyEncoded | QUrl::RemoveQuery), request->post};
}

bool LoadedDocument::submit(int formIndex)
{
    // An index that is not a form, including one with no element, returns false without sending
    // anything.
    if (!m_fetched.html || m_fetched.html->tagName(formIndex) != QLatin1String("form")) {
        return false;
    }
    send(formIndex, -1);
    return true;
}

bool LoadedDocument::send(int formIndex, int submitter)
{
    if (formIndex < 0) {
        return false;
    }
    const std::optional<PageRequest> request =
        FormSubmission::build(*m_fetched.html, controls(), formIndex, submitter, baseUrl(), m_fetched.charset);
    // build can refuse, and then nothing is navigated.
    if (!request) {
        return false;
    }
    m_navigate(*request);
    return true;
}

QUrl LoadedDocument::baseUrl() const
{
    QUrl own(m_fetched.url);
    if (m_fetched.html) {
        for (int i = 0; i < m_fetched.html->elementCount(); ++i) {
            // Only the first base with an href counts; e.g. a page at /x/y with href "/z/"
            // resolves links against /z/.
            if (m_fetched.html->tagName(i) == QLatin1String("base") && m_fetched.html->hasAttribute(i, "href")) {
                return own.resolved(QUrl(m_fetched.html->attribute(i, "href").trimmed()));
            }
        }
    }
    return own;
}
