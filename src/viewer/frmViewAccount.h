#pragma once

#include "platform/ViewerRequest.h"

#include <QDialog>
#include <QUrl>

class QPushButton;
class WebEngineBrowserView;

// The account viewer: the service's own pages for one account in a visible browser, signed in with the account's
// stored login and password. It signs in once per opening, and only on the service's secure sign-in page, be it
// the page or one of its frames; after that the user browses as in any browser, and the window reads and changes
// nothing. Esc closes it wherever the focus is, the page included; "Open in Browser" hands the page shown to the
// user's own browser.
class frmViewAccount final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmViewAccount)

public:
    explicit frmViewAccount(ViewerRequest request, QWidget* parent = nullptr);

    // The page the window opens with and the only one it fills in: the sign-in page of the service's web host,
    // over https.
    static QUrl signInAddress();

    WebEngineBrowserView* wbAccount() const { return m_wbAccount; }
    QPushButton* cmdOpenInBrowser() const { return m_cmdOpenInBrowser; }

signals:
    // A document (the page or one of its frames) completed and the window has handled it.
    void documentCompleted(const QUrl& url, const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onDocumentCompleted(const QUrl& url, const QString& title);
    void signIn();
    void openInBrowser();

    ViewerRequest m_request;
    WebEngineBrowserView* m_wbAccount = nullptr;
    QPushButton* m_cmdOpenInBrowser = nullptr;
    bool m_opened = false;
    bool m_signInSent = false;
};
