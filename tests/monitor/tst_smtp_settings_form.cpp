// The SMTP settings' rules without the dialog: the sender line split into its name and address and joined again,
// the four checks in their order with their messages, the settings a test e-mail goes out with, and the sentence
// that tells how it ended.

#include "model/TallivoxProject.h"
#include "monitor/SmtpSettingsForm.h"

#include <QTest>

// Declared as metatypes so that Field and MailFailure can serve as QTest data columns and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(SmtpSettingsForm::Field)
Q_DECLARE_METATYPE(MailFailure)

class SmtpSettingsFormTest : public QObject {
    Q_OBJECT

private slots:
    void senderLineSplits_data();
    void senderLineSplits();
    void joinedLineSplitsBack_data();
    void joinedLineSplitsBack();
    void newProjectOpensEmptyOnPort25();
    void storedTextsLongerThanTheBoxesRaiseTheirLimits();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void testMailGoesOutWithTheTypedSettings_data();
    void testMailGoesOutWithTheTypedSettings();
    void testMailEndIsToldInPlainWords_data();
    void testMailEndIsToldInPlainWords();
};

void SmtpSettingsFormTest::senderLineSplits_data()
{
    QTest::addColumn<QString>("senderLine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");

    // A new project's sender line holds a placeholder with no '<', so both the name and the
    // address come out empty.
    QTest::newRow("new project: no \"<\"") << "%SaleAmount%"
                                           << ""
                                           << "";
    QTest::newRow("name and address") << "Shop Owner <owner@shop.example>"
                                      << "Shop Owner"
                                      << "owner@shop.example";
    // Spaces around the name are dropped, while the address is taken from between the brackets.
    QTest::newRow("spaces around the name") << "  Shop Owner   <owner@shop.example>"
                                            << "Shop Owner"
                                            << "owner@shop.example";
    // The split is made at the first '<'. The name is only 'A', and the address keeps everything
    // after that '<' except the closing '>', inner '<' included.
    QTest::newRow("\"<\" in the name") << "A<B Shop <owner@shop.example>"
                                       << "A"
                                       << "B Shop <owner@shop.example";
    // With no closing '>', the address is empty but the name before the '<' is still kept.
    QTest::newRow("no closing \">\"") << "Shop <owner@shop.example"
                                      << "Shop"
                                      << "";
    // Only spaces are taken off the name's ends.
    QTest::newRow("name ending in a tab") << "Shop\t <owner@shop.example>"
                                          << "Shop\t"
                                          << "owner@shop.example";
    // Spaces are trimmed from the outside, and the tabs they enclose stay as part of the name.
    QTest::newRow("name between tabs") << " \tShop Owner\t  <owner@shop.example>"
                                       << "\tShop Owner\t"
                                       << "owner@shop.example";
}

void SmtpSettingsFormTest::senderLineSplits()
{
    QFETCH(QString, senderLine);
    QFETCH(QString, name);
    QFETCH(QString, address);

    QCOMPARE(SmtpSettingsForm::senderName(senderLine), name);
    QCOMPARE(SmtpSettingsForm::senderAddress(senderLine), address);
    // fromProject must split the stored sender line just as the static helpers do, so every row is
    // checked through both paths.
    TallivoxProject project;
    project.setSMTPBody(senderLine);
    const SmtpSettingsForm form = SmtpSettingsForm::fromProject(project);
    QCOMPARE(form.name, name);
    QCOMPARE(form.address, address);
}

void SmtpSettingsFormTest::joinedLineSplitsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("storedLine");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownAddress");

    QTest::newRow("plain") << "Shop Owner"
                           << "owner@shop.example"
                           << "Shop Owner <owner@shop.example>"
                           << "Shop Owner"
                           << "owner@shop.example";
    // senderLine joins the name as typed, a space, then the bracketed address. With "  Shop  "
    // that leaves three spaces before '<' in the stored line, and the shown name comes back
    // trimmed to "Shop".
    QTest::newRow("spaces kept in store, trimmed on show") << "  Shop  "
                                                           << "owner@shop.example"
                                                           << "  Shop   <owner@shop.example>"
                                                           << "Shop"
                                                           << "owner@shop.example";
    // A '<' typed into the name does not survive a save and reload: the stored line reads back as
    // name 'A' and a mangled address.
    QTest::newRow("\"<\" in the name cuts it at the next opening") << "A<B Shop"
                                                                   << "owner@shop.example"
                                                                   << "A<B Shop <owner@shop.example>"
                                                                   << "A"
                                                                   << "B Shop <owner@shop.example";
}

void SmtpSettingsFormTest::joinedLineSplitsBack()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, storedLine);
    QFETCH(QString, shownName);
    QFETCH(QString, shownAddress);

    SmtpSettingsForm form;
    form.name = name;
    form.address = address;
    QCOMPARE(form.senderLine(), storedLine);
    QCOMPARE(SmtpSettingsForm::senderName(storedLine), shownName);
    QCOMPARE(SmtpSettingsForm::senderAddress(storedLine), shownAddress);
}

void SmtpSettingsFormTest::newProjectOpensEmptyOnPort25()
{
    TallivoxProject project;
    const SmtpSettingsForm form = SmtpSettingsForm::fromProject(project);
    QCOMPARE(form.name, QString());
    QCOMPARE(form.address, QString());
    QCOMPARE(form.server, QString());
    // The port is kept as text; a new project shows "25".
    QCOMPARE(form.port, QStringLiteral("25"));
    QCOMPARE(form.user, QString());
    QCOMPARE(form.password, QString());
    // Each of the three text boxes starts with a limit of 50 characters.
    QCOMPARE(form.nameLimit, 50);
    QCOMPARE(form.addressLimit, 50);
    QCOMPARE(form.serverLimit, 50);
}

void SmtpSettingsFormTest::storedTextsLongerThanTheBoxesRaiseTheirLimits()
{
    // Written by hand into the file, or by an older program: longer than a box lets the user type.
    const QString longText = QStringLiteral("x").repeated(40) + QStringLiteral("-the-end-of-it.example");
    TallivoxProject project;
    // longText is 62 characters, 40 x's plus a 22-character tail, used for the name, the address
    // and the server alike.
    project.setSMTPBody(longText + QStringLiteral(" <") + longText + QLatin1Char('>'));
    project.setSMTPHost(longText);
    SmtpSettingsForm form = SmtpSettingsForm::fromProject(project);
    // Each limit rises from 50 to the stored length of 62, so the stored text fits its box.
    QCOMPARE(form.nameLimit, int(longText.size()));
    QCOMPARE(form.addressLimit, int(longText.size()));
    QCOMPARE(form.serverLimit, int(longText.size()));
    // Saved as it stands: nothing refused, nothing cut.
    QVERIFY(!form.firstFault().has_value());
    // Since nothing was trimmed, joining the name and address again gives back the stored line
    // character for character.
    QCOMPARE(form.senderLine(), project.SMTPBody());
    // Past the limit the stored text gave, the check refuses as the box would.
    form.server += QStringLiteral("z");
    // The server is now 63 characters, one past the raised limit of 62, so the checks find a
    // fault.
    QVERIFY(form.firstFault().has_value());
}

void SmtpSettingsFormTest::checksRunInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<SmtpSettingsForm::Field>("field");
    QTest::addColumn<QString>("message");

    const QString name = QStringLiteral("Shop");
    const QString address = QStringLiteral("a@b.cde"); // seven characters
    const QString server = QStringLiteral("smtp.xy");  // seven characters
    const QString nameMessage = QStringLiteral("An email from name (at least 3 characters) is required to continue!");
    const QString addressMessage =
        QStringLiteral("An email from address (at least 7 characters) is required to continue!");
    const QString serverMessage = QStringLiteral("An SMTP Server (at least 7 characters) is required to continue!");
    const QString portMessage = QStringLiteral("A numeric SMTP Port (standard is 25) is required to continue!");
    using F = SmtpSettingsForm::Field;

    // The address and the server sit exactly at their seven-character minimum and the port at 1.
    // The field column of a passing row is never compared.
    QTest::newRow("all at their least") << name << address << server << "1" << true << F::Name << "";
    QTest::newRow("name of two") << "ab" << address << server << "25" << false << F::Name << nameMessage;
    // Four spaces are four characters yet fail: blanks do not count toward the name's
    // three-character minimum.
    QTest::newRow("name of spaces") << "    " << address << server << "25" << false << F::Name << nameMessage;
    // A default form refuses 51 characters with the same message it gives a name that is too
    // short.
    QTest::newRow("name of 51") << QString(51, QLatin1Char('n')) << address << server << "25" << false << F::Name
                                << nameMessage;
    QTest::newRow("address of six") << name << "a@b.cd" << server << "25" << false << F::Address << addressMessage;
    // The address is checked only for length: ten characters with no '@' pass.
    QTest::newRow("address not checked as an address")
        << name << "no-at-sign" << server << "25" << true << F::Name << "";
    QTest::newRow("server of six") << name << address << "smtp.x"
                                   << "25" << false << F::Server << serverMessage;
    // The port must be at least 1, so 0 is refused.
    QTest::newRow("port 0") << name << address << server << "0" << false << F::Port << portMessage;
    // 32767, the largest qint16, is accepted, while 32768 in the next row is refused.
    QTest::newRow("port 32767") << name << address << server << "32767" << true << F::Name << "";
    QTest::newRow("port 32768") << name << address << server << "32768" << false << F::Port << portMessage;
    QTest::newRow("port with letters") << name << address << server << "25a" << false << F::Port << portMessage;
    // Letters and an empty port both fail the port check with the same message.
    QTest::newRow("port empty") << name << address << server << "" << false << F::Port << portMessage;
    // Spaces around a port number are allowed.
    QTest::newRow("port with spaces") << name << address << server << " 465 " << true << F::Name << "";
    // The name, the server (four characters) and the port all fail, yet only the first, the name,
    // is reported, because the checks run name, address, server, port.
    QTest::newRow("first failure wins") << "ab" << address << "smtp"
                                        << "0" << false << F::Name << nameMessage;
}

void SmtpSettingsFormTest::checksRunInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(bool, passes);
    QFETCH(SmtpSettingsForm::Field, field);
    QFETCH(QString, message);

    SmtpSettingsForm form;
    form.name = name;
    form.address = address;
    form.server = server;
    form.port = port;
    const std::optional<SmtpSettingsForm::Fault> fault = form.firstFault();
    QCOMPARE(!fault.has_value(), passes);
    // Every fault shares one dialog title, checked here on each row.
    QCOMPARE(SmtpSettingsForm::kFaultTitle, QStringLiteral("Data Required!"));
    if (fault) {
        QCOMPARE(fault->field, field);
        QCOMPARE(fault->text, message);
    }
}

void SmtpSettingsFormTest::testMailGoesOutWithTheTypedSettings_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("sentPort");
    QTest::addColumn<QString>("user");
    QTest::newRow("plain") << "25"
                           << "25"
                           << "";
    // The port as a save would store it.
    QTest::newRow("port with spaces and a sign") << " +587 "
                                                 << "587"
                                                 << "mailer";
}

void SmtpSettingsFormTest::testMailGoesOutWithTheTypedSettings()
{
    QFETCH(QString, port);
    QFETCH(QString, sentPort);
    QFETCH(QString, user);

    SmtpSettingsForm form;
    // The name keeps its surrounding spaces in the sent sender line: " Shop " plus " <" gives two
    // spaces before the bracket.
    form.name = QStringLiteral(" Shop ");
    form.address = QStringLiteral("owner@shop.example");
    form.server = QStringLiteral("smtp.shop.example");
    form.port = port;
    form.user = user;
    // The password goes out exactly as typed, spaces and angle brackets included.
    form.password = QStringLiteral("pa ss<>");
    // The subject is given by the caller and is copied into the settings unchanged.
    const MailSettings settings = form.mailSettings(QStringLiteral("ClickBank Sales Update"));
    QCOMPARE(settings.host, QStringLiteral("smtp.shop.example"));
    QCOMPARE(settings.port, sentPort);
    QCOMPARE(settings.user, user);
    QCOMPARE(settings.password, QStringLiteral("pa ss<>"));
    QCOMPARE(settings.senderLine, QStringLiteral(" Shop  <owner@shop.example>"));
    QCOMPARE(settings.subject, QStringLiteral("ClickBank Sales Update"));
}

void SmtpSettingsFormTest::testMailEndIsToldInPlainWords_data()
{
    QTest::addColumn<bool>("sent");
    QTest::addColumn<MailFailure>("failure");
    QTest::addColumn<QString>("told");

    QTest::newRow("sent") << true << MailFailure::None
                          << "The server took the test e-mail for owner@shop.example. It should arrive there shortly.";
    // A sent result gives the delivery sentence, whatever failure value it carries.
    QTest::newRow("sent, whatever the failure says") << true << MailFailure::Other
                                                     << "The server took the test e-mail for owner@shop.example. It "
                                                        "should arrive there shortly.";
    // The sentences name the typed server and port, and for sender or recipient refusals the typed
    // address.
    QTest::newRow("cannot connect") << false << MailFailure::CannotConnect
                                    << "Could not connect to the SMTP server smtp.shop.example on port 587. Check the "
                                       "server's name and port.";
    // When the server offers no TLS, the sentence says the user name and password were not sent
    // and suggests an encrypted port or an empty user name.
    QTest::newRow("no TLS") << false << MailFailure::NoTls
                            << "The server smtp.shop.example offers no encrypted connection (TLS), so the user name "
                               "and password were not sent. Use the server's port for encrypted mail (often 587 or "
                               "465), or leave the user name empty if the server needs none.";
    QTest::newRow("no sign-in offered")
        << false << MailFailure::NoAuthentication
        << "The server smtp.shop.example does not offer to sign in with a user name and password. Leave the user "
           "name empty if the server needs none.";
    QTest::newRow("login refused") << false << MailFailure::LoginRefused
                                   << "The server smtp.shop.example refused the user name or the password.";
    QTest::newRow("sender refused") << false << MailFailure::SenderRefused
                                    << "The server smtp.shop.example refused the sender's address owner@shop.example.";
    QTest::newRow("recipient refused") << false << MailFailure::RecipientRefused
                                       << "The server smtp.shop.example refused to deliver to owner@shop.example.";
    QTest::newRow("timed out") << false << MailFailure::TimedOut
                               << "The server smtp.shop.example did not answer in time.";
    // Cancelled and Other have no sentence of their own: both end in the result's error text, with
    // no full stop added.
    QTest::newRow("cancelled") << false << MailFailure::Cancelled
                               << "The test e-mail could not be sent: the transfer broke off";
    QTest::newRow("other") << false << MailFailure::Other
                           << "The test e-mail could not be sent: the transfer broke off";
}

void SmtpSettingsFormTest::testMailEndIsToldInPlainWords()
{
    QFETCH(bool, sent);
    QFETCH(MailFailure, failure);
    QFETCH(QString, told);

    SmtpSettingsForm form;
    form.address = QStringLiteral("owner@shop.example");
    form.server = QStringLiteral("smtp.shop.example");
    form.port = QStringLiteral("587");
    MailResult result;
    result.sent = sent;
    result.failure = failure;
    // Only failed results carry an error text, which then appears in the generic sentences.
    result.error = sent ? QString() : QStringLiteral("the transfer broke off");
    QCOMPARE(form.testMailReport(result), told);
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(SmtpSettingsFormTest)
#include "tst_smtp_settings_form.moc"
