#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QWidget;

// A visible browser in which a person browses (the account viewer's `wbAccount`). Implemented by the web-view
// plugin on Qt WebEngine; every call returns at once and its effect follows asynchronously.
class BrowserView {
public:
    // A completed document: its address and its title. Raised for the page and for each of its frames, in the order
    // they complete (the frames before the page that holds them).
    using DocumentCompleted = std::function<void(const QUrl& url, const QString& title)>;

    virtual ~BrowserView() = default;

    // The widget that shows the pages; owned by the parent given at creation.
    virtual QWidget* widget() = 0;

    // Starts loading; a later call abandons a load still under way.
    virtual void navigate(const QUrl& url) = 0;

    // Sets the named text and password inputs (names compared case-sensitively) to the values given, then submits
    // the first form named `formName` (nothing is submitted when it is empty). Does nothing unless the document
    // shown by then is still at `address` (scheme, host, port and path), so that a page that moved on meanwhile
    // never receives the values.
    virtual void fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs,
                               const QString& formName) = 0;

    virtual void setDocumentCompletedHandler(DocumentCompleted handler) = 0;
};
