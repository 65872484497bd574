#include "ui/dialogs/frmViewAccount.h"

#include "model/TallivoxProject.h"
#include "platform/Hosts.h"
#include "plugins/api/WebViewFactory.h"
#include "ui/widgets/Twips.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

namespace {

const QString kCaptionPrefix = QStringLiteral("View Account - ");

// Scheme, host, port and path: where the sign-in page was asked for and where it must still be.
bool isSignInAddress(const QUrl& url)
{
    const QUrl signIn = frmViewAccount::signInAddress();
    return url.scheme() == signIn.scheme() && url.host() == signIn.host() && url.port(443) == 443 &&
           url.path() == signIn.path();
}

} // namespace

frmViewAccount::frmViewAccount(const TallivoxProject& project, WebViewFactory& webViews, const WebViewTrust& trust,
                               QWidget* parent)
    : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("frmViewAccount"));
    // A fixed single border with only a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips(11820), Twips(6150));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(238, 238, 238));
    setPalette(background);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QStringLiteral(":/tallivox/viewer.ico")));
    setWindowTitle(kCaptionPrefix + QStringLiteral("Loading..."));

    m_wbAccount = webViews.createBrowserView(trust, this);
    m_wbAccount->widget()->setObjectName(QStringLiteral("wbAccount"));
    m_wbAccount->widget()->setGeometry(TwipsRect(0, 0, 11805, 6135));
    m_wbAccount->setDocumentCompletedHandler(
        [this](const QUrl& url, const QString& title) { onDocumentCompleted(url, title); });
}

QUrl frmViewAccount::signInAddress()
{
    return QUrl(QStringLiteral("https://%1/login.html").arg(QLatin1String(kServiceWebHost)));
}

void frmViewAccount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per opening: the window is shown again after every switch to another program, which must not take the
    // user away from the page being read.
    if (m_opened) {
        return;
    }
    m_opened = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_wbAccount->navigate(signInAddress());
}

void frmViewAccount::onDocumentCompleted(const QUrl& url, const QString& title)
{
    setWindowTitle(kCaptionPrefix + title);
    // One sign-in per opening: a refusal answered at the sign-in address is shown to the user rather than sent
    // again, which would repeat a wrong password until the service locks the account.
    if (isSignInAddress(url) && !m_signInSent) {
        m_signInSent = true;
        signIn();
    }
    emit documentCompleted(url, title);
}

void frmViewAccount::signIn()
{
    QList<std::pair<QString, QString>> inputs;
    QString form = QStringLiteral("login");
    if (const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(m_accountIndex)) {
        inputs.append({QStringLiteral("nick"), account->AccountLogin()});
        if (account->AccountPasswordKnown()) {
            inputs.append({QStringLiteral("pass"), account->AccountPassword()});
        } else {
            // The keychain did not give the password: the user signs in by hand rather than with an empty one.
            form.clear();
        }
    }
    m_wbAccount->fillAndSubmit(signInAddress(), inputs, form);
}
