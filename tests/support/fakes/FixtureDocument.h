#pragma once

#include "platform/Browser.h"

#include <QHash>

// A completed document made from a fixture: an address, body markup and the elements of a sign-in form. It
// records what the reader types and clicks.
class FixtureDocument final : public HtmlDocument {
public:
    FixtureDocument(const QString& url, const std::optional<QString>& bodyMarkup,
                    const QList<HtmlElementInfo>& elements = {});

    // The service's account page with the three figures as the service writes them.
    static FixtureDocument accountPage(const QString& payPeriod, const QString& today, const QString& clock);
    // The service's refusal, at the secure sign-in address.
    static FixtureDocument refusalPage();
    // The secure sign-in form (at `url`): a form named "login", the two inputs and the button named "login".
    static FixtureDocument signInPage(const QString& url);
    // A load that no server answered, as the browser reports it: an error address naming `reason`, status 0.
    static FixtureDocument failure(const QString& reason);
    // A frame's document of the page at `url`: it completes before the page.
    static FixtureDocument frame(const QString& url, const QString& bodyMarkup,
                                 const QList<HtmlElementInfo>& elements = {});

    quint64 navigationId() const override { return 1; }
    QString url() const override { return m_url; }
    int httpStatus() const override { return m_httpStatus; }
    bool isTopLevel() const override { return m_topLevel; }
    std::optional<QString> bodyMarkup() const override { return m_bodyMarkup; }
    std::optional<QString> bodyText() const override { return std::nullopt; }
    std::optional<QString> title() const override { return std::nullopt; }
    // The body markup in a page of its own.
    std::optional<QString> content() const override;
    QList<HtmlElementInfo> allElements() const override { return m_elements; }
    bool setValue(int elementIndex, const QString& text) override;
    bool click(int elementIndex) override;
    bool submit(int formIndex) override;
    // Every form is sent, by POST, to the document's own address unless setFormTarget said otherwise.
    std::optional<FormTarget> submissionTarget(int elementIndex) const override;
    void setFormTarget(const FormTarget& target) { m_formTarget = target; }

    // The values typed, by element name.
    const QHash<QString, QString>& values() const { return m_values; }
    // The elements clicked or submitted, by index.
    const QList<int>& clicked() const { return m_clicked; }

private:
    const HtmlElementInfo* element(int index) const;

    QString m_url;
    int m_httpStatus = 200;
    bool m_topLevel = true;
    std::optional<QString> m_bodyMarkup;
    QList<HtmlElementInfo> m_elements;
    QHash<QString, QString> m_values;
    QList<int> m_clicked;
    std::optional<FormTarget> m_formTarget;
};
