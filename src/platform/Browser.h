#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One element of a completed document, as the passes over all elements see it.
struct HtmlElementInfo {
    int index = -1;  // position in document order; the handle for setValue and click
    QString tagName; // lower case: "input", "button", "form", "a", ...
    QString name;    // the name attribute, empty when there is none
    QString type;    // the type attribute of an input or button, lower case
};

// Where a click on a submit control would send its form: the resolved address (without the query a GET would add)
// and whether the fields go as a POST body.
struct FormTarget {
    QString url;
    bool post = false;
};

// A completed document, handed to the document-complete handler and valid only while that handler runs. Every
// read or write that cannot be done gives an error value (nothing, false), never a crash.
class HtmlDocument {
public:
    virtual ~HtmlDocument() = default;

    // The navigation this document belongs to (the number Navigate gave).
    virtual quint64 navigationId() const = 0;
    // The document's own address: the final one after redirects, a frame's own, or an error address.
    virtual QString url() const = 0;
    // The HTTP status the server answered with (an error page of 4xx or 5xx is a document too); 0 for a load that
    // no server answered, whose address is then an error address.
    virtual int httpStatus() const = 0;
    // True for the page the navigation asked for, false for one of its frames: a page's frames complete before it,
    // so only the page's own document says that the navigation is over.
    virtual bool isTopLevel() const = 0;

    virtual std::optional<QString> bodyMarkup() const = 0;
    virtual std::optional<QString> bodyText() const = 0;
    virtual std::optional<QString> title() const = 0;
    // The whole document as it came, decoded to text: head, markup, comments and all. Nothing for a load that
    // brought no page.
    virtual std::optional<QString> content() const = 0;

    virtual QList<HtmlElementInfo> allElements() const = 0;
    // The element's value becomes `text`, as if typed. False when the element takes no value.
    virtual bool setValue(int elementIndex, const QString& text) = 0;
    // The effect of a user's click: a submit control sends its form with its own name and value, a link
    // navigates, anything else does nothing. False when there is no such element.
    virtual bool click(int elementIndex) = 0;
    // Sends the form as its submit button would. False when the element is not a form.
    virtual bool submit(int formIndex) = 0;
    // Where a click on `elementIndex` would send its form (action and <base href> resolved); nothing when the
    // element sends no form, or the form would not be sent.
    virtual std::optional<FormTarget> submissionTarget(int elementIndex) const = 0;
};

// A web browser as the program drives it: navigate, then handle each completed document. Every document of a
// page completes on its own (each frame with its own address, then the page), on the user-interface thread.
class Browser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts loading and returns at once with the navigation's number. A later Navigate abandons a load still
    // under way: none of its documents is delivered afterwards.
    virtual quint64 Navigate(const QString& url) = 0;

    // No dialog boxes of the browser's own (script errors, security prompts).
    virtual void setSilent(bool bNew) = 0;

    // Cookies of the navigations from now on come from and go to the jar `jar` (made empty when first used): each
    // account keeps its own session, and no account's cookies ever reach another's pages. Jar 0 is the one a
    // browser starts with. Jars live in memory only: cookies are credentials.
    virtual void useCookieJar(quint64 jar) = 0;
    // Forgets the jar and every cookie in it: its next sign-in starts a fresh session. A load under way with it
    // keeps nothing it receives afterwards.
    virtual void dropCookieJar(quint64 jar) = 0;

signals:
    // Connect directly: the document lives only until the handlers return.
    void DocumentComplete(HtmlDocument* document);
};
