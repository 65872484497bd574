#include "viewer/frmViewAccount.h"

#include "platform/Hosts.h"
#include "ui/desktop/OpenWithShell.h"
#include "ui/widgets/Twips.h"
#include "viewer/WebEngineBrowserView.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kCaptionPrefix = QStringLiteral("View Account - ");
// The height of the strip below the browser that holds the button, in twips.
constexpr int kButtonStrip = 540;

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
    // The browser keeps the design's area; a strip below it holds the window's one button.
    setFixedSize(Twips(11820), Twips(6150 + kButtonStrip));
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

    m_cmdOpenInBrowser = new QPushButton(QStringLiteral("Open in &Browser"), this);
    m_cmdOpenInBrowser->setObjectName(QStringLiteral("cmdOpenInBrowser"));
    m_cmdOpenInBrowser->setToolTip(QStringLiteral("Opens the page shown here in your own web browser"));
    m_cmdOpenInBrowser->setAutoDefault(false);
    m_cmdOpenInBrowser->setGeometry(TwipsRect(11820 - 120 - 2055, 6150 + 60, 2055, kButtonStrip - 120));
    connect(m_cmdOpenInBrowser, &QPushButton::clicked, this, &frmViewAccount::openInBrowser);

    // The page takes every key while it has the focus, Esc included, and hands none back to the window: Esc is
    // caught on its way to any widget of this window.
    qApp->installEventFilter(this);
}

bool frmViewAccount::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()) == QKeySequence(Qt::Key_Escape)) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmViewAccount::openInBrowser()
{
    OpenWithShell(m_wbAccount->url().toString(QUrl::FullyEncoded));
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
