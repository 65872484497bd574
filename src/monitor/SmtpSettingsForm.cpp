/*
 * Backs the SMTP settings dialog. fromProject splits the stored sender line into name and address
 * and sets each box's length limit. senderLine joins the two again. firstFault runs the checks in
 * box order and returns only the first failure. mailSettings builds a test e-mail's settings from
 * the boxes. testMailReport turns a MailResult into the sentence shown to the user.
 */
#include "monitor/SmtpSettingsForm.h"

#include "base/RegionalText.h"
#include "base/ValidateField.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"
#include "monitor/TextBetween.h"

#include <algorithm>

namespace {

// The field rule's kind for a plain text, which it checks by its length only.
constexpr int kPlainText = 1;
// The normal length limit of the name, address and server boxes.
constexpr int kBoxLimit = 50;

// A stored name of 62 characters gives a limit of 62, so the dialog shows it whole. A name of 20
// characters gives 50.
int LimitFor(const QString& text)
{
    return std::max(kBoxLimit, int(text.size()));
}

} // namespace

const QString SmtpSettingsForm::kFaultTitle = QStringLiteral("Data Required!");

SmtpSettingsForm SmtpSettingsForm::fromProject(const TallivoxProject& project)
{
    SmtpSettingsForm form;
    // The project keeps name and address together in one "name <address>" text. That text is split
    // here and rebuilt by senderLine.
    const QString line = project.SMTPBody();
    form.name = senderName(line);
    form.address = senderAddress(line);
    form.server = project.SMTPHost();
    form.port = project.SMTPPort();
    form.user = project.SMTPUser();
    form.password = project.SMTPPW();
    form.nameLimit = LimitFor(form.name);
    form.addressLimit = LimitFor(form.address);
    form.serverLimit = LimitFor(form.server);
    return form;
}

QString SmtpSettingsForm::senderName(const QString& line)
{
    // With no "<", the name is empty even when the line holds text, so a bare address loads as an
    // empty name.
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    // Spaces only: a tab or a line break is part of the name as the user typed it.
    return open >= 0 ? TrimSpaces(line.left(open)) : QString();
}

QString SmtpSettingsForm::senderAddress(const QString& line)
{
    // TextBetween looks for ">" only from the second character after "<". A line "Name <>"
    // therefore yields the empty address, while "Name <a>" yields "a".
    return TextBetween(line, QStringLiteral("<"), QStringLiteral(">"), StartMarker::LeftOut, Qt::CaseInsensitive);
}

QString SmtpSettingsForm::senderLine() const
{
    // The name is trimmed only when loaded, so spaces typed around it go into the saved line. An
    // empty name gives " <address>".
    return name + QStringLiteral(" <") + address + QLatin1Char('>');
}

std::optional<SmtpSettingsForm::Fault> SmtpSettingsForm::firstFault() const
{
    // The minimum lengths passed here, 3, 7 and 7, are the ones the messages tell the user. The
    // upper bounds are the limits set in fromProject.
    if (!ValidateField(name, true, kPlainText, 3, nameLimit)) {
        return Fault{Field::Name,
                     QStringLiteral("An email from name (at least 3 characters) is required to continue!")};
    }
    if (!ValidateField(address, true, kPlainText, 7, addressLimit)) {
        return Fault{Field::Address,
                     QStringLiteral("An email from address (at least 7 characters) is required to continue!")};
    }
    if (!ValidateField(server, true, kPlainText, 7, serverLimit)) {
        return Fault{Field::Server, QStringLiteral("An SMTP Server (at least 7 characters) is required to continue!")};
    }
    // The port must also be one the setting takes, so that nothing is stored by halves.
    if (!ValidateField(port, true, kFieldNumber, 0, 0, 1, 32767) || !TextToInteger(port).has_value()) {
        // Every fault shares kFaultTitle. Only the text and the box to focus differ.
        return Fault{Field::Port, QStringLiteral("A numeric SMTP Port (standard is 25) is required to continue!")};
    }
    return std::nullopt;
}

MailSettings SmtpSettingsForm::mailSettings(const QString& subject) const
{
    // When the port parses, it goes out as IntegerToText writes the number. Otherwise the typed
    // text is passed through.
    const std::optional<qint32> number = TextToInteger(port);
    return {server, number ? IntegerToText(*number) : port, user, password, senderLine(), subject};
}

QString SmtpSettingsForm::testMailReport(const MailResult& result) const
{
    // A sent result counts as success whatever its failure field holds.
    switch (result.sent ? MailFailure::None : result.failure) {
    case MailFailure::None:
        return QStringLiteral("The server took the test e-mail for %1. It should arrive there shortly.").arg(address);
    case MailFailure::CannotConnect:
        return QStringLiteral("Could not connect to the SMTP server %1 on port %2. Check the server's name and port.")
            .arg(server, port);
    case MailFailure::NoTls:
        return QStringLiteral("The server %1 offers no encrypted connection (TLS), so the user name and password "
                              "were not sent. Use the server's port for encrypted mail (often 587 or 465), or leave "
                              "the user name empty if the server needs none.")
            .arg(server);
    case MailFailure::NoAuthentication:
        return QStringLiteral("The server %1 does not offer to sign in with a user name and password. Leave the user "
                              "name empty if the server needs none.")
            .arg(server);
    case MailFailure::LoginRefused:
        return QStringLiteral("The server %1 refused the user name or the password.").arg(server);
    case MailFailure::SenderRefused:
        return QStringLiteral("The server %1 refused the sender's address %2.").arg(server, address);
    case MailFailure::RecipientRefused:
        return QStringLiteral("The server %1 refused to deliver to %2.").arg(server, address);
    case MailFailure::TimedOut:
        return QStringLiteral("The server %1 did not answer in time.").arg(server);
    // Cancelled and Other have no sentence of their own and fall through to the general message,
    // which carries the result's error text.
    case MailFailure::Cancelled:
    case MailFailure::Other:
        break;
    }
    return QStringLiteral("The test e-mail could not be sent: %1").arg(result.error);
}
