/*
 * Asks the update host, through a hidden browser, for the page named after this version, then acts
 * on the page that finishes loading. send records the navigation id, and onDocumentComplete
 * ignores every other page. It then calls answerFailed or answerCame, and both clear the id.
 * m_updateAsked marks a check the user started, so only such a check reports a failure or "no
 * update". A check at startup speaks only when an update exists. Every answer under the root
 * stores the check time in the project, and that time spaces the checks at startup.
 */
#include "maker/UpdateCheck.h"

#include "base/Version.h"
#include "model/TallivoxProject.h"
#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

namespace {

// Statuses from this one up are HTTP client and server errors.
constexpr int kFirstHttpErrorStatus = 400;

} // namespace

UpdateCheck::UpdateCheck(TallivoxProject& project, Prompts& prompts, Browser& wbUpdate, const Clock& clock,
                         const QString& updateHost, QObject* parent)
    : QObject(parent), m_project(project), m_prompts(prompts), m_wbUpdate(wbUpdate), m_clock(clock),
      m_updateHost(updateHost)
{
    // A direct connection: the slot runs inside the browser's emit, in the emitting thread.
    connect(&m_wbUpdate, &Browser::DocumentComplete, this, &UpdateCheck::onDocumentComplete, Qt::DirectConnection);
}

QString UpdateCheck::RootAddress() const
{
    return QStringLiteral("https://") + m_updateHost + QLatin1Char('/');
}

QString UpdateCheck::QueryAddress() const
{
    return RootAddress() +
           QStringLiteral("tallivox/updates/%1-%2-%3.asp").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

void UpdateCheck::CheckAtStartup()
{
    if (!m_project.AutoUpdate() || m_updateHost.isEmpty()) {
        return;
    }
    // Only the dates count: a check yesterday or today is not repeated, one two days back is.
    const qint64 days = m_project.LastUpdateCheck().date().daysTo(m_clock.now().date());
    if (qAbs(days) > 1) {
        send();
    }
}

void UpdateCheck::CheckNow()
{
    if (m_updateHost.isEmpty()) {
        m_prompts.showMessage({Prompts::Icon::Information, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                               QStringLiteral("Check for Software Update"),
                               QStringLiteral("This copy of the program is updated by its package manager.  Newer "
                                              "versions come from there.")});
        return;
    }
    // Set before sending, so the answer is reported whatever it turns out to be.
    m_updateAsked = true;
    send();
}

void UpdateCheck::send()
{
    // A new navigation replaces the id, so a page still loading for an earlier one is ignored.
    m_navigation = m_wbUpdate.Navigate(QueryAddress());
}

bool UpdateCheck::isUnderRoot(const QString& url) const
{
    // A prefix, not a part anywhere in the address: "https://elsewhere/?https://HOST/" is not the maker's page.
    return url.startsWith(RootAddress(), Qt::CaseInsensitive);
}

void UpdateCheck::onDocumentComplete(HtmlDocument* document)
{
    // Zero means no check is waiting, and a different id belongs to some other navigation.
    if (m_navigation == 0 || document->navigationId() != m_navigation) {
        return;
    }
    const int status = document->httpStatus();
    const bool underRoot = isUnderRoot(document->url());
    // Status 0 is a failure wherever the page came from; an error status counts only under the
    // root.
    if (status == 0 || (underRoot && status >= kFirstHttpErrorStatus)) {
        answerFailed();
    } else if (underRoot) {
        answerCame(*document);
    }
    // A page elsewhere (a redirect away from the maker) is no answer: the check keeps waiting, as it was.
}

void UpdateCheck::answerFailed()
{
    // Cleared first, so later pages of the same navigation no longer count.
    m_navigation = 0;
    if (m_updateAsked) {
        m_updateAsked = false;
        m_prompts.showMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                               QStringLiteral("Update Check Failed"),
                               QStringLiteral("The update server could not be reached.  Please try again later.")});
    }
}

void UpdateCheck::answerCame(const HtmlDocument& document)
{
    m_navigation = 0;
    // Stored before the text is looked at: any answer under the root, "current" or not, counts as
    // a check done.
    m_project.setLastUpdateCheck(m_clock.now());
    const QString page = document.url();
    // A missing body reads as empty, which is not "current", so it is offered as an update.
    // toLower makes "CURRENT" match too.
    if (document.bodyText().value_or(QString()).toLower() == QLatin1String("current")) {
        if (m_updateAsked) {
            m_prompts.showMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                                   QStringLiteral("No Update Available"),
                                   QStringLiteral("You have the latest version of this program already!")});
        }
        // Cleared whether or not a message was shown.
        m_updateAsked = false;
        return;
    }
    const Prompts::Answer answer = m_prompts.showMessage(
        {Prompts::Icon::Question, Prompts::Buttons::YesNo, Prompts::Answer::Yes, QStringLiteral("Update Software?"),
         QStringLiteral("A new version of this program is available, would you like to visit a web page to download "
                        "the update now?")});
    // Cleared before the signal, so UpdateAsked is already false while the receiver handles it.
    m_updateAsked = false;
    if (answer == Prompts::Answer::Yes) {
        // The address of the page that answered is the update page offered.
        emit updateAccepted(QUrl(page));
    }
}
