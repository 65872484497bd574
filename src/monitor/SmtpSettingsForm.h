#pragma once

#include "monitor/MailSettings.h"

#include <QString>

#include <optional>

class TallivoxProject;

// What the SMTP settings dialog's boxes hold, with the rules behind them: the sender line split into its name and
// address and joined again, the four checks a save or a test e-mail runs, and the sentence that tells how a test
// e-mail ended. Texts are kept exactly as typed.
struct SmtpSettingsForm {
    enum class Field { Name, Address, Server, Port };

    // A check that failed: the box to mend and the message; the title is the same for all.
    struct Fault {
        Field field = Field::Name;
        QString text;
    };
    static const QString kFaultTitle;

    QString name;
    QString address;
    QString server;
    QString port;
    QString user;
    QString password;
    // The most each text box takes: 50, or the longer text stored before, which the box shows whole.
    int nameLimit = 50;
    int addressLimit = 50;
    int serverLimit = 50;

    // The boxes as the dialog opens on the project's settings, the sender line split.
    static SmtpSettingsForm fromProject(const TallivoxProject& project);
    // The sender line's name: before its first "<", spaces at both ends removed; empty without a "<".
    static QString senderName(const QString& line);
    // The sender line's address: between its first "<" and the next ">", or empty.
    static QString senderAddress(const QString& line);

    // "name <address>", each part as typed.
    QString senderLine() const;
    // The first check that fails, in order: name, address, server, port; nothing when all pass.
    std::optional<Fault> firstFault() const;
    // The settings a test e-mail goes out with: the boxes as typed, the port as a save would store it.
    MailSettings mailSettings(const QString& subject) const;
    // What the user is told when the test e-mail has ended.
    QString testMailReport(const MailResult& result) const;
};
