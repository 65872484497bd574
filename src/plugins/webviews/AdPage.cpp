/*
 * Keeps the ad pane on its own page: clicked links and new-window requests go to the handler, and
 * other navigations are refused.
 */
#include "AdPage.h"

namespace {

// The page a new window would show: it hands the address of its first navigation on and goes.
class NewWindowCatcher final : public QWebEnginePage {
public:
    NewWindowCatcher(QWebEngineProfile* profile, AdView::LinkClicked linkClicked, QObject* parent)
        : QWebEnginePage(profile, parent), m_linkClicked(std::move(linkClicked))
    {
    }

protected:
    // The first navigation a new window asks for carries the link's address; it is handed on once,
    // refused, and the catcher deletes itself.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (m_linkClicked && !m_handedOn) {
            m_handedOn = true;
            m_linkClicked(url);
        }
        deleteLater();
        return false;
    }

private:
    AdView::LinkClicked m_linkClicked;
    bool m_handedOn = false;
};

} // namespace

AdPage::AdPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool AdPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        if (m_linkClicked) {
            m_linkClicked(url);
        }
        return false;
    }
    // Any other navigation, a redirect or a subframe load included, is allowed only when the main
    // frame loads the page file.
    return isMainFrame && url == m_pageFile;
}

QWebEnginePage* AdPage::createWindow(WebWindowType)
{
    // The catcher shares this page's profile and is its child.
    return new NewWindowCatcher(profile(), m_linkClicked, this);
}
