/*
 * Edits the project's outgoing-mail settings in a fixed-size dialog whose controls are placed by
 * absolute geometry. The constructor builds the controls, then loadSettings fills the boxes from
 * SmtpSettingsForm::fromProject. Save and Send Test E-mail both read the boxes through form() and
 * run fieldsPass first. Save then writes to the project and closes. The test hands a MailSender
 * the typed settings and reports later, when sendFinished arrives, using a copy of those settings.
 * When the project cannot give the stored password, a note is placed under the buttons and the
 * dialog is made taller to hold it.
 */
#include "ui/dialogs/frmSMTPConfig.h"

#include "model/TallivoxProject.h"
#include "monitor/SmtpSettingsForm.h"
#include "platform/Prompts.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/ShowWhole.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The dialog's fixed size; showPasswordNote keeps this width and changes only the height.
constexpr QSize kClientSize(Twips(8445), Twips(2220));
// The note on a password the keychain could not give sits under the buttons; the dialog grows by it.
constexpr QRect kNotePlace = TwipsRect(120, 2115, 8175, 0);
// Space left below the note when the dialog grows to hold it.
constexpr int kNoteMargin = 6;

// Also the title of the test-mail prompts.
const QString kTitle = QStringLiteral("SMTP Mail Configuration");

} // namespace

frmSMTPConfig::frmSMTPConfig(TallivoxProject& project, Prompts& prompts, MailOutbox& outbox, QWidget* parent)
    : QDialog(parent), m_project(project), m_prompts(prompts), m_outbox(outbox)
{
    setObjectName(QStringLiteral("frmSMTPConfig"));
    // A fixed single border with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kTitle);
    // The window and the buttons get the same grey; setAutoFillBackground makes the dialog paint
    // its Window colour.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(238, 238, 238));
    background.setColor(QPalette::Button, QColor(238, 238, 238));
    setPalette(background);
    setAutoFillBackground(true);
    // Child controls inherit this font.
    setFont(ProgramFont(8.25));
    setFixedSize(kClientSize);

    // Controls first: loadSettings fills the boxes that buildControls creates.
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
    // Five characters at most for the port text.
    m_txtSMTPPort = addBox("txtSMTPPort", QStringLiteral("SMTP Port"), TwipsRect(7200, 240, 975, 255),
                           TwipsRect(7200, 480, 1095, 285), 5);
    m_txtSMTPUser = addBox("txtSMTPUser", QStringLiteral("SMTP Authorized User (If Required)"),
                           TwipsRect(120, 960, 3015, 255), TwipsRect(120, 1200, 3855, 285), 50);
    m_txtSMTPPassword = addBox("txtSMTPPassword", QStringLiteral("SMTP Authorized Password (If Required)"),
                               TwipsRect(4080, 960, 3135, 255), TwipsRect(4080, 1200, 4215, 285), 50);
    // The typed password is masked.
    m_txtSMTPPassword->setEchoMode(QLineEdit::Password);
    m_txtSMTPPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    // Save, Cancel and Test are created in this order, so Tab reaches Test last even though it is
    // placed left of the other two.
    m_cmdSave = addButton("cmdSave", QStringLiteral("&Save"), TwipsRect(5760, 1680, 1215, 375));
    m_cmdCancel = addButton("cmdCancel", QStringLiteral("&Cancel"), TwipsRect(7080, 1680, 1215, 375));
    m_cmdTest = addButton("cmdTest", QStringLiteral("Send &Test E-mail"), TwipsRect(120, 1680, 1815, 375));
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSMTPConfig::save);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdTest, &QPushButton::clicked, this, &frmSMTPConfig::sendTestMail);

    // The note stays hidden and has no geometry until showPasswordNote places it.
    m_lblPasswordNote = new QLabel(this);
    m_lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    m_lblPasswordNote->setWordWrap(true);
    // Plain text, so the message is never read as rich text.
    m_lblPasswordNote->setTextFormat(Qt::PlainText);
    m_lblPasswordNote->hide();
}

// Only the box is returned; the label is owned by the dialog and needs no member.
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
    const SmtpSettingsForm stored = SmtpSettingsForm::fromProject(m_project);
    ShowWhole(m_txtEmailName, stored.name);
    ShowWhole(m_txtEmailAddress, stored.address);
    ShowWhole(m_txtSMTPServer, stored.server);
    ShowWhole(m_txtSMTPPort, stored.port);
    ShowWhole(m_txtSMTPUser, stored.user);
    ShowWhole(m_txtSMTPPassword, stored.password);
    // The note appears only when the project reports the stored password as unknown.
    if (!m_project.SMTPPWKnown()) {
        showPasswordNote();
    }
    m_txtEmailName->setFocus();
}

// Only the name, address and server limits go into the form; the port, user and password limits
// are not copied.
SmtpSettingsForm frmSMTPConfig::form() const
{
    SmtpSettingsForm typed;
    typed.name = m_txtEmailName->text();
    typed.address = m_txtEmailAddress->text();
    typed.server = m_txtSMTPServer->text();
    typed.port = m_txtSMTPPort->text();
    typed.user = m_txtSMTPUser->text();
    typed.password = m_txtSMTPPassword->text();
    // The most a box takes is its limit, or the longer text stored before, which it shows whole.
    typed.nameLimit = m_txtEmailName->maxLength();
    typed.addressLimit = m_txtEmailAddress->maxLength();
    typed.serverLimit = m_txtSMTPServer->maxLength();
    return typed;
}

void frmSMTPConfig::showPasswordNote()
{
    m_lblPasswordNote->setText(
        QStringLiteral("The stored SMTP password could not be read from the keychain. Leave the password box empty to "
                       "keep it, or type the password to replace it."));
    // The height is taken from the wrapped text at the note's fixed width. The dialog then ends
    // kNoteMargin below the note, while its width stays that of kClientSize.
    const int height = m_lblPasswordNote->heightForWidth(kNotePlace.width());
    m_lblPasswordNote->setGeometry(kNotePlace.left(), kNotePlace.top(), kNotePlace.width(), height);
    m_lblPasswordNote->show();
    setFixedSize(kClientSize.width(), kNotePlace.top() + height + kNoteMargin);
}

// Returns true when firstFault finds nothing. Otherwise it shows that fault's text, moves the
// focus to the box the fault names and returns false.
bool frmSMTPConfig::fieldsPass(const SmtpSettingsForm& typed)
{
    const std::optional<SmtpSettingsForm::Fault> fault = typed.firstFault();
    if (!fault) {
        return true;
    }
    QLineEdit* box = nullptr;
    // Each of the four checked fields maps to its box, so the focus lands where the user must
    // correct the text.
    switch (fault->field) {
    case SmtpSettingsForm::Field::Name:
        box = m_txtEmailName;
        break;
    case SmtpSettingsForm::Field::Address:
        box = m_txtEmailAddress;
        break;
    case SmtpSettingsForm::Field::Server:
        box = m_txtSMTPServer;
        break;
    case SmtpSettingsForm::Field::Port:
        box = m_txtSMTPPort;
        break;
    }
    m_prompts.openMessage({Prompts::Icon::Critical, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                           SmtpSettingsForm::kFaultTitle, fault->text},
                          this, {});
    box->setFocus();
    return false;
}

// Nothing is written unless every check passes; the project then receives the sender line, host,
// port, user and, on the condition below, the password.
void frmSMTPConfig::save()
{
    const SmtpSettingsForm typed = form();
    if (!fieldsPass(typed)) {
        return;
    }
    m_project.setSMTPBody(typed.senderLine());
    m_project.setSMTPHost(typed.server);
    (void)m_project.setSMTPPort(typed.port); // checked above
    m_project.setSMTPUser(typed.user);
    // An empty box over a password the keychain could not give keeps the stored one.
    if (m_project.SMTPPWKnown() || !typed.password.isEmpty()) {
        // Examples: keychain failed and the box is empty, nothing is written; keychain failed and
        // "abc" is typed, "abc" is stored; password known and the box is cleared, the empty
        // password is stored.
        m_project.setSMTPPW(typed.password);
    }
    accept();
}

void frmSMTPConfig::sendTestMail()
{
    const SmtpSettingsForm typed = form();
    if (!fieldsPass(typed)) {
        return;
    }
    // A missing password blocks the test only when a user is typed; with no user the test goes out
    // without a password.
    const bool passwordMissing = !m_project.SMTPPWKnown() && typed.password.isEmpty();
    if (passwordMissing && !typed.user.isEmpty()) {
        m_prompts.openMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, kTitle,
                               QStringLiteral("The stored SMTP password could not be read from the keychain. Type "
                                              "the password to send a test e-mail.")},
                              this, {});
        m_txtSMTPPassword->setFocus();
        return;
    }
    // The button stays disabled until reportTestMail, so a second test cannot start while one is
    // out.
    m_cmdTest->setEnabled(false);
    // The message goes to the typed sender address with the project's subject. m_mailTimeouts
    // holds whatever setMailTimeouts last gave, or its default if that was never called.
    MailSender* sender = typed.mailSettings(m_project.SMTPSubject())
                             .send(m_outbox, typed.address,
                                   QStringLiteral("This is a test e-mail. The notifications of new sales will reach "
                                                  "you the same way."),
                                   m_mailTimeouts, this);
    // typed is captured by value, so the report describes the settings that were sent even if the
    // boxes have changed since.
    connect(sender, &MailSender::sendFinished, this,
            [this, typed](const MailResult& result) { reportTestMail(typed, result); });
}

void frmSMTPConfig::reportTestMail(const SmtpSettingsForm& sent, const MailResult& result)
{
    // The icon follows result.sent; the text comes from the settings that were sent.
    m_prompts.openMessage({result.sent ? Prompts::Icon::Information : Prompts::Icon::Exclamation, Prompts::Buttons::Ok,
                           Prompts::Answer::Ok, kTitle, sent.testMailReport(result)},
                          this, {});
    // The button is enabled again and takes the focus for another try.
    m_cmdTest->setEnabled(true);
    m_cmdTest->setFocus();
    emit testMailReported(result);
}
