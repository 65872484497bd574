#pragma once

#include <QDialog>
#include <QUrl>

class BrowserView;
class TallivoxProject;
class WebViewFactory;
struct WebViewTrust;

// The account viewer: the service's own pages for one account in a visible browser, signed in with the account's
// stored login and password. It signs in once per opening, and only on the service's secure sign-in page; after
// that the user browses as in any browser, and the window reads and changes nothing.
class frmViewAccount final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmViewAccount)

public:
    frmViewAccount(const TallivoxProject& project, WebViewFactory& webViews, const WebViewTrust& trust,
                   QWidget* parent = nullptr);

    // The 1-based position in the accounts of the account to sign in to; set before the window shows.
    int AccountIndex() const { return m_accountIndex; }
    void setAccountIndex(int lNew) { m_accountIndex = lNew; }

    // The page the window opens with and the only one it fills in: the sign-in page of the service's web host,
    // over https.
    static QUrl signInAddress();

signals:
    // A document (the page or one of its frames) completed and the window has handled it.
    void documentCompleted(const QUrl& url, const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onDocumentCompleted(const QUrl& url, const QString& title);
    void signIn();

    const TallivoxProject& m_project;
    BrowserView* m_wbAccount = nullptr;
    int m_accountIndex = 0;
    bool m_opened = false;
    bool m_signInSent = false;
};
