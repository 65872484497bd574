#pragma once

#include "monitor/SmtpSettingsForm.h"
#include "platform/mail/MailSender.h"

#include <QDialog>

class MailOutbox;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class TallivoxProject;

// The settings with which the notification e-mail goes out: sender, server, port and the optional sign-in. Read from
// the project when the dialog opens, written back only when all four checks pass. "Send Test E-mail" sends one
// message with the settings as typed, through the same road as a sale's e-mail, to the sender's own address, so that
// the user learns before a sale whether the settings work.
class frmSMTPConfig final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSMTPConfig)

public:
    // The test e-mail goes out through `outbox`, which the end of the program waits on.
    frmSMTPConfig(TallivoxProject& project, Prompts& prompts, MailOutbox& outbox, QWidget* parent = nullptr);

    void setMailTimeouts(const MailSender::Timeouts& timeouts) { m_mailTimeouts = timeouts; }

signals:
    // The test e-mail has ended and the user has been told how.
    void testMailReported(const MailResult& result);

private:
    void buildControls();
    QLineEdit* addBox(const char* name, const QString& caption, const QRect& labelPlace, const QRect& boxPlace,
                      int maxLength);
    QPushButton* addButton(const char* name, const QString& caption, const QRect& place);
    void showPasswordNote();

    void loadSettings();
    // The boxes as typed.
    SmtpSettingsForm form() const;
    void save();
    void sendTestMail();
    // The four checks in their order; the first that fails is told and gets the focus.
    bool fieldsPass(const SmtpSettingsForm& typed);
    // Tells how the test e-mail with the settings `sent` ended: the boxes may have changed since.
    void reportTestMail(const SmtpSettingsForm& sent, const MailResult& result);

    TallivoxProject& m_project;
    Prompts& m_prompts;
    MailOutbox& m_outbox;
    MailSender::Timeouts m_mailTimeouts;
    QLineEdit* m_txtEmailName = nullptr;
    QLineEdit* m_txtEmailAddress = nullptr;
    QLineEdit* m_txtSMTPServer = nullptr;
    QLineEdit* m_txtSMTPPort = nullptr;
    QLineEdit* m_txtSMTPUser = nullptr;
    QLineEdit* m_txtSMTPPassword = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdTest = nullptr;
    QLabel* m_lblPasswordNote = nullptr;
};
