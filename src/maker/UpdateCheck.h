#pragma once

#include "platform/Hosts.h"

#include <QObject>
#include <QString>
#include <QUrl>

class Browser;
class Clock;
class HtmlDocument;
class Prompts;
class TallivoxProject;

// The check for a newer version of the program: the hidden browser `wbUpdate` asks the maker's update server for the
// page named after this version, whose text is "current" when there is nothing newer; any other answer is the page
// of the update, which the user may open in their web browser. Only an https page under the root address answers:
// an HTTP error page, a load that failed or a page elsewhere is no news of an update.
class UpdateCheck final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateCheck)

public:
    // An empty `updateHost` (a build that its package manager updates) never sends a request.
    UpdateCheck(TallivoxProject& project, Prompts& prompts, Browser& wbUpdate, const Clock& clock,
                const QString& updateHost = QLatin1String(kMakerUpdateHost), QObject* parent = nullptr);

    // "https://HOST/tallivox/updates/1-0-3.asp" for version 1.0.3.
    QString QueryAddress() const;
    // "https://HOST/": the answer and the page opened must lie under it.
    QString RootAddress() const;

    // At start: asks when AutoUpdate is on and two or more calendar days lie between now and the last answer.
    void CheckAtStartup();
    // "Check for Software Update": asks now, and tells the user what came of it whatever the answer.
    void CheckNow();

    // True while a check that the user asked for waits for its answer.
    bool UpdateAsked() const { return m_updateAsked; }

signals:
    // The user chose to get the update from `page`: the window opens it and closes as Exit does.
    void updateAccepted(const QUrl& page);

private:
    void send();
    void onDocumentComplete(HtmlDocument* document);
    bool isUnderRoot(const QString& url) const;
    void answerFailed();
    void answerCame(const HtmlDocument& document);

    TallivoxProject& m_project;
    Prompts& m_prompts;
    Browser& m_wbUpdate;
    const Clock& m_clock;
    const QString m_updateHost;
    bool m_updateAsked = false;
    // The navigation whose answer is awaited; 0 when no check waits.
    quint64 m_navigation = 0;
};
