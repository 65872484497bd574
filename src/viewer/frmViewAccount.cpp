#include "viewer/frmViewAccount.h"

#include "platform/Hosts.h"
#include "ui/widgets/Twips.h"
#include "viewer/WebEngineBrowserView.h"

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

frmViewAccount::frmViewAccount(ViewerRequest request, QWidget* parent) : QDialog(parent), m_request(std::move(request))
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

    m_wbAccount = new WebEngineBrowserView(CertificateTrust(m_request.extraCaFile, m_request.ownHosts), this);
    m_wbAccount->setObjectName(QStringLiteral("wbAccount"));
    m_wbAccount->setGeometry(TwipsRect(0, 0, 11805, 6135));
    connect(m_wbAccount, &WebEngineBrowserView::documentCompleted, this, &frmViewAccount::onDocumentCompleted);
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
    // again, which would repeat a wrong password until the service locks the account. The sign-in page may come
    // as a frame of another page; it is filled in there.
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
    if (m_request.accountFound) {
        inputs.append({QStringLiteral("nick"), m_request.login});
        if (m_request.passwordKnown) {
            inputs.append({QStringLiteral("pass"), m_request.password});
        } else {
            // The keychain did not give the password: the user signs in by hand rather than with an empty one.
            form.clear();
        }
    }
    m_wbAccount->fillAndSubmit(signInAddress(), inputs, form);
}
