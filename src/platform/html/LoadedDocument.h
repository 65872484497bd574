#pragma once

#include "platform/Browser.h"
#include "platform/html/FetchedDocument.h"
#include "platform/html/FormControls.h"
#include "platform/html/PageRequest.h"

#include <QUrl>

#include <functional>
#include <memory>

// The document a handler reads and changes while its document-complete event runs. A failed load is a document
// too: no elements, empty body, empty title.
class LoadedDocument final : public HtmlDocument {
public:
    using Navigator = std::function<void(const PageRequest&)>;

    LoadedDocument(quint64 navigationId, FetchedDocument fetched, Navigator navigate);

    quint64 navigationId() const override { return m_navigationId; }
    QString url() const override { return m_fetched.url; }
    int httpStatus() const override { return m_fetched.httpStatus; }
    bool isTopLevel() const override { return m_fetched.topLevel; }

    std::optional<QString> bodyMarkup() const override;
    std::optional<QString> bodyText() const override;
    std::optional<QString> title() const override;
    std::optional<QString> content() const override;

    QList<HtmlElementInfo> allElements() const override;
    bool setValue(int elementIndex, const QString& text) override;
    bool click(int elementIndex) override;
    bool submit(int formIndex) override;
    std::optional<FormTarget> submissionTarget(int elementIndex) const override;

private:
    // The address relative links and actions resolve against: the page's own, or its <base href>.
    QUrl baseUrl() const;
    bool send(int formIndex, int submitter);
    // The form a click on `elementIndex` sends, -1 for none.
    int formSentBy(int elementIndex) const;
    // The form controls' state, made on the first read or write of a control: most documents are only read.
    FormControls& controls() const;

    quint64 m_navigationId = 0;
    FetchedDocument m_fetched;
    Navigator m_navigate;
    // Each view of the one parse is made when first asked for, then kept for the handlers that follow.
    mutable std::unique_ptr<FormControls> m_controls;
    mutable std::optional<QString> m_bodyMarkup;
    mutable std::optional<QString> m_bodyText;
    mutable std::optional<QList<HtmlElementInfo>> m_elements;
};
