#include "ui/dialogs/frmSMTPConfig.h"

#include "base/RegionalText.h"
#include "base/ValidateField.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"
#include "monitor/MailSettings.h"
#include "monitor/TextBetween.h"
#include "platform/Prompts.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/ShowWhole.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize kClientSize(Twips(8445), Twips(2220));
// The note on a password the keychain could not give sits under the buttons; the dialog grows by it.
constexpr QRect kNotePlace = TwipsRect(120, 2115, 8175, 0);
constexpr int kNoteMargin = 6;

const QString kTitle = QStringLiteral("SMTP Mail Configuration");
// The field rule's kind for a plain text, which it checks by its length only.
constexpr int kPlainText = 1;

} // namespace

frmSMTPConfig::frmSMTPConfig(TallivoxProject& project, Prompts& prompts, MailOutbox& outbox, QWidget* parent)
    : QDialog(parent), m_project(project), m_prompts(prompts), m_outbox(outbox)
{
    setObjectName(QStringLiteral("frmSMTPConfig"));
    // A fixed single border with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kTitle);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(238, 238, 238));
    background.setColor(QPalette::Button, QColor(238, 238, 238));
    setPalette(background);
    setAutoFillBackground(true);
    setFont(ProgramFont(8.25));
    setFixedSize(kClientSize);

    buildControls();
    loadSettings();
}

void frmSMTPConfig::buildControls()
{
    // Created in the order in which Tab walks them.
    m_txtEmailName = addBox("txtEmailName", QStringLiteral("Email From Name"), TwipsRect(120, 240, 2175, 255),
                            TwipsRect(120, 480, 2055, 285), 50);
    m_txtEmailAddress = addBox("txtEmailAddress", QStringLiteral("From Email Address"), TwipsRect(2280, 240, 2175, 255),
                               TwipsRect(2280, 480, 1695, 285), 50);
    m_txtSMTPServer = addBox("txtSMTPServer", QStringLiteral("SMTP Server"), TwipsRect(4080, 240, 1935, 255),
                             TwipsRect(4080, 480, 3015, 285), 50);
    m_txtSMTPPort = addBox("txtSMTPPort", QStringLiteral("SMTP Port"), TwipsRect(7200, 240, 975, 255),
                           TwipsRect(7200, 480, 1095, 285), 5);
    m_txtSMTPUser = addBox("txtSMTPUser", QStringLiteral("SMTP Authorized User (If Required)"),
                           TwipsRect(120, 960, 3015, 255), TwipsRect(120, 1200, 3855, 285), 50);
    m_txtSMTPPassword = addBox("txtSMTPPassword", QStringLiteral("SMTP Authorized Password (If Required)"),
                               TwipsRect(4080, 960, 3135, 255), TwipsRect(4080, 1200, 4215, 285), 50);
    m_txtSMTPPassword->setEchoMode(QLineEdit::Password);
    m_txtSMTPPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    m_cmdSave = addButton("cmdSave", QStringLiteral("&Save"), TwipsRect(5760, 1680, 1215, 375));
    m_cmdCancel = addButton("cmdCancel", QStringLiteral("&Cancel"), TwipsRect(7080, 1680, 1215, 375));
    m_cmdTest = addButton("cmdTest", QStringLiteral("Send &Test E-mail"), TwipsRect(120, 1680, 1815, 375));
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSMTPConfig::save);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdTest, &QPushButton::clicked, this, &frmSMTPConfig::sendTestMail);

    m_lblPasswordNote = new QLabel(this);
    m_lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    m_lblPasswordNote->setWordWrap(true);
    m_lblPasswordNote->setTextFormat(Qt::PlainText);
    m_lblPasswordNote->hide();
}

QLineEdit* frmSMTPConfig::addBox(const char* name, const QString& caption, const QRect& labelPlace,
                                 const QRect& boxPlace, int maxLength)
{
    auto* label = new QLabel(caption, this);
    label->setGeometry(labelPlace);
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(boxPlace);
    box->setMaxLength(maxLength);
    return box;
}

QPushButton* frmSMTPConfig::addButton(const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // No button is the default: Enter in a box must not save.
    button->setAutoDefault(false);
    return button;
}

void frmSMTPConfig::loadSettings()
{
    const QString line = m_project.SMTPBody();
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    // Spaces only: a tab or a line break is part of the name as the user typed it.
    ShowWhole(m_txtEmailName, open >= 0 ? TrimSpaces(line.left(open)) : QString());
    ShowWhole(m_txtEmailAddress,
              TextBetween(line, QStringLiteral("<"), QStringLiteral(">"), StartMarker::LeftOut, Qt::CaseInsensitive));
    ShowWhole(m_txtSMTPServer, m_project.SMTPHost());
    ShowWhole(m_txtSMTPPort, m_project.SMTPPort());
    ShowWhole(m_txtSMTPUser, m_project.SMTPUser());
    ShowWhole(m_txtSMTPPassword, m_project.SMTPPW());
    if (!m_project.SMTPPWKnown()) {
        showPasswordNote();
    }
    m_txtEmailName->setFocus();
}

void frmSMTPConfig::showPasswordNote()
{
    m_lblPasswordNote->setText(
        QStringLiteral("The stored SMTP password could not be read from the keychain. Leave the password box empty to "
                       "keep it, or type the password to replace it."));
    const int height = m_lblPasswordNote->heightForWidth(kNotePlace.width());
    m_lblPasswordNote->setGeometry(kNotePlace.left(), kNotePlace.top(), kNotePlace.width(), height);
    m_lblPasswordNote->show();
    setFixedSize(kClientSize.width(), kNotePlace.top() + height + kNoteMargin);
}

bool frmSMTPConfig::fieldsPass()
{
    struct Check {
        QLineEdit* box;
        bool passes;
        QString message;
    };
    const QString port = m_txtSMTPPort->text();
    // The most a box takes is its limit, or the longer text stored before, which it shows whole.
    const Check checks[] = {
        {m_txtEmailName, ValidateField(m_txtEmailName->text(), true, kPlainText, 3, m_txtEmailName->maxLength()),
         QStringLiteral("An email from name (at least 3 characters) is required to continue!")},
        {m_txtEmailAddress,
         ValidateField(m_txtEmailAddress->text(), true, kPlainText, 7, m_txtEmailAddress->maxLength()),
         QStringLiteral("An email from address (at least 7 characters) is required to continue!")},
        {m_txtSMTPServer, ValidateField(m_txtSMTPServer->text(), true, kPlainText, 7, m_txtSMTPServer->maxLength()),
         QStringLiteral("An SMTP Server (at least 7 characters) is required to continue!")},
        // The port must also be one the setting takes, so that nothing is stored by halves.
        {m_txtSMTPPort, ValidateField(port, true, kFieldNumber, 0, 0, 1, 32767) && TextToInteger(port).has_value(),
         QStringLiteral("A numeric SMTP Port (standard is 25) is required to continue!")},
    };
    for (const Check& check : checks) {
        if (!check.passes) {
            m_prompts.showMessage({Prompts::Icon::Critical, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                                   QStringLiteral("Data Required!"), check.message});
            check.box->setFocus();
            return false;
        }
    }
    return true;
}

QString frmSMTPConfig::senderLine() const
{
    return m_txtEmailName->text() + QStringLiteral(" <") + m_txtEmailAddress->text() + QLatin1Char('>');
}

void frmSMTPConfig::save()
{
    if (!fieldsPass()) {
        return;
    }
    m_project.setSMTPBody(senderLine());
    m_project.setSMTPHost(m_txtSMTPServer->text());
    (void)m_project.setSMTPPort(m_txtSMTPPort->text()); // checked above
    m_project.setSMTPUser(m_txtSMTPUser->text());
    // An empty box over a password the keychain could not give keeps the stored one.
    if (m_project.SMTPPWKnown() || !m_txtSMTPPassword->text().isEmpty()) {
        m_project.setSMTPPW(m_txtSMTPPassword->text());
    }
    accept();
}

void frmSMTPConfig::sendTestMail()
{
    if (!fieldsPass()) {
        return;
    }
    const bool passwordMissing = !m_project.SMTPPWKnown() && m_txtSMTPPassword->text().isEmpty();
    if (passwordMissing && !m_txtSMTPUser->text().isEmpty()) {
        m_prompts.showMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, kTitle,
                               QStringLiteral("The stored SMTP password could not be read from the keychain. Type "
                                              "the password to send a test e-mail.")});
        m_txtSMTPPassword->setFocus();
        return;
    }
    MailSettings settings;
    settings.host = m_txtSMTPServer->text();
    // The port as a save would store it.
    settings.port = IntegerToText(*TextToInteger(m_txtSMTPPort->text()));
    settings.user = m_txtSMTPUser->text();
    settings.password = m_txtSMTPPassword->text();
    settings.senderLine = senderLine();
    settings.subject = m_project.SMTPSubject();
    m_cmdTest->setEnabled(false);
    MailSender* sender = settings.send(
        m_outbox, m_txtEmailAddress->text(),
        QStringLiteral("This is a test e-mail. The notifications of new sales will reach you the same way."),
        m_mailTimeouts, this);
    connect(sender, &MailSender::sendFinished, this, &frmSMTPConfig::reportTestMail);
}

void frmSMTPConfig::reportTestMail(const MailResult& result)
{
    const QString server = m_txtSMTPServer->text();
    QString text;
    switch (result.sent ? MailFailure::None : result.failure) {
    case MailFailure::None:
        text = QStringLiteral("The server took the test e-mail for %1. It should arrive there shortly.")
                   .arg(m_txtEmailAddress->text());
        break;
    case MailFailure::CannotConnect:
        text = QStringLiteral("Could not connect to the SMTP server %1 on port %2. Check the server's name and port.")
                   .arg(server, m_txtSMTPPort->text());
        break;
    case MailFailure::NoTls:
        text = QStringLiteral("The server %1 offers no encrypted connection (TLS), so the user name and password "
                              "were not sent. Use the server's port for encrypted mail (often 587 or 465), or leave "
                              "the user name empty if the server needs none.")
                   .arg(server);
        break;
    case MailFailure::NoAuthentication:
        text = QStringLiteral("The server %1 does not offer to sign in with a user name and password. Leave the user "
                              "name empty if the server needs none.")
                   .arg(server);
        break;
    case MailFailure::LoginRefused:
        text = QStringLiteral("The server %1 refused the user name or the password.").arg(server);
        break;
    case MailFailure::SenderRefused:
        text = QStringLiteral("The server %1 refused the sender's address %2.").arg(server, m_txtEmailAddress->text());
        break;
    case MailFailure::RecipientRefused:
        text = QStringLiteral("The server %1 refused to deliver to %2.").arg(server, m_txtEmailAddress->text());
        break;
    case MailFailure::TimedOut:
        text = QStringLiteral("The server %1 did not answer in time.").arg(server);
        break;
    case MailFailure::Cancelled:
    case MailFailure::Other:
        text = QStringLiteral("The test e-mail could not be sent: %1").arg(result.error);
        break;
    }
    m_prompts.showMessage({result.sent ? Prompts::Icon::Information : Prompts::Icon::Exclamation, Prompts::Buttons::Ok,
                           Prompts::Answer::Ok, kTitle, text});
    m_cmdTest->setEnabled(true);
    m_cmdTest->setFocus();
    emit testMailReported(result);
}
