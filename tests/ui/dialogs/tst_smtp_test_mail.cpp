// The SMTP dialog's test e-mail against a real SMTP server (aiosmtpd) on loopback: it goes out with the settings as
// typed, the way a sale's e-mail does, off the UI thread with the button disabled meanwhile, and the user is told
// in plain words whether the server took it and, if not, why. It belongs to the program's mail outbox, so that the
// end of the program waits for it as for a sale's e-mail.

#include "Loopback.h"
#include "ProcessSettings.h"
#include "ScriptedPrompts.h"
#include "SmtpTestServer.h"

#include "model/TallivoxProject.h"
#include "platform/ConnectionSettings.h"
#include "platform/mail/MailOutbox.h"
#include "ui/dialogs/frmSMTPConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kHost = QLatin1String(SmtpTestServer::kHost);
const QString kUser = QLatin1String(SmtpTestServer::kUser);
const QString kPassword = QLatin1String(SmtpTestServer::kPassword);
// Short time-outs are set on each dialog in open(), so the closed-port and silent-server rows are
// reported well inside the 6000 ms bound that failureIsToldInPlainWords checks: 6000 ms is above
// 1500 ms and 3000 ms together.
constexpr MailSender::Timeouts kTimeouts{1500ms, 3000ms};

// The defaults give a plain send with no sign-in on port 25, which is what fill({}) in the last
// test relies on.
struct Fill {
    QString address = QStringLiteral("owner@shop.example");
    int port = 25;
    QString user;
    QString password;
};

} // namespace

// The project, prompts, outbox and dialog are rebuilt for each test in init(), and pressAndWait
// leaves its findings in the last three fields for the test to check.
class SmtpTestMail : public QObject {
    Q_OBJECT

private slots:
    void init();

    void testMailReachesTheServer_data();
    void testMailReachesTheServer();
    void failureIsToldInPlainWords_data();
    void failureIsToldInPlainWords();
    void unreadablePasswordIsAskedForBeforeSending();
    void endOfTheProgramWaitsForATestMailUnderWay();

private:
    void open();
    void fill(const Fill& values);
    // Presses the button and waits, turning the event loop, until the user has been told; the ticks of a timer
    // meanwhile show that the dialog was never held.
    void pressAndWait(qint64 maxMs);

    std::unique_ptr<TallivoxProject> m_project;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // A finished outbox starts no send: one for each test.
    std::unique_ptr<MailOutbox> m_outbox;
    std::unique_ptr<frmSMTPConfig> m_dialog;
    qint64 m_elapsed = 0;
    int m_ticks = 0;
    bool m_disabledMeanwhile = false;
};

// The dialog holds references to the project, prompts and outbox, so it is destroyed first;
// replacing those three while an older dialog still lived would leave it pointing at freed
// objects.
void SmtpTestMail::init()
{
    ResetProcessSettings();
    InstallCatchAllMapping();
    m_dialog.reset();
    m_outbox = std::make_unique<MailOutbox>();
    m_project = std::make_unique<TallivoxProject>();
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void SmtpTestMail::open()
{
    // The dialog gets the three objects by reference, and its time-outs are set before it is
    // shown, so every send in these tests uses kTimeouts.
    m_dialog = std::make_unique<frmSMTPConfig>(*m_project, *m_prompts, *m_outbox);
    m_dialog->setMailTimeouts(kTimeouts);
    m_dialog->show();
    // The key clicks below go to QApplication::focusWidget(), which is only the dialog's once its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void SmtpTestMail::fill(const Fill& values)
{
    // Each name must match a line edit in the dialog, since findChild gives null for a name it
    // cannot find.
    const auto set = [this](const char* name, const QString& text) {
        m_dialog->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    set("txtEmailName", QStringLiteral("Shop Owner"));
    set("txtEmailAddress", values.address);
    set("txtSMTPServer", kHost);
    set("txtSMTPPort", QString::number(values.port));
    set("txtSMTPUser", values.user);
    set("txtSMTPPassword", values.password);
}

void SmtpTestMail::pressAndWait(qint64 maxMs)
{
    auto* button = m_dialog->findChild<QPushButton*>(QStringLiteral("cmdTest"));
    // The spy exists before the click so a report sent soon after it is still caught.
    QSignalSpy reported(m_dialog.get(), &frmSMTPConfig::testMailReported);
    m_ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [this] { ++m_ticks; });
    // The timer ticks only while the event loop turns, so a send that held the UI thread would
    // leave m_ticks far below elapsed / 20.
    tick.start(20);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Alt+T is the mnemonic of the Test button; clicked may come only after the key press returns,
    // so it is waited for.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QVERIFY(clicked.wait(5000));
    QElapsedTimer clock;
    clock.start();
    // The button must already be disabled right after the click, before the report; after the
    // report it must be enabled again.
    m_disabledMeanwhile = !button->isEnabled();
    QVERIFY(reported.wait(int(maxMs)));
    m_elapsed = clock.elapsed();
    QVERIFY(button->isEnabled());
}

void SmtpTestMail::testMailReachesTheServer_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("signIn");

    // Sign-in is only tried where the connection is encrypted; the failure rows show that a user
    // over plain SMTP is refused.
    QTest::newRow("plain, no user") << "plain" << 25 << false;
    QTest::newRow("STARTTLS with user") << "starttls" << 587 << true;
    QTest::newRow("SMTPS with user") << "smtps" << 465 << true;
}

void SmtpTestMail::testMailReachesTheServer()
{
    QFETCH(QString, mode);
    QFETCH(int, port);
    QFETCH(bool, signIn);

    SmtpTestServer server;
    QVERIFY2(server.start(mode), qPrintable(server.error()));
    server.routeTo(port);
    // Kept from before the dialog opens, so the end of the test can show that sending the test
    // e-mail changed none of them.
    const QStringList before = {m_project->SMTPBody(), m_project->SMTPHost(), m_project->SMTPPort()};
    open();
    // Both sender and recipient are the typed address, which is why the message's sender and its
    // one recipient are compared with the same string.
    fill({QStringLiteral("owner@shop.example"), port, signIn ? kUser : QString(), signIn ? kPassword : QString()});
    pressAndWait(15000);
    QVERIFY(m_disabledMeanwhile);

    QVERIFY(server.waitForMessages(1));
    const QJsonObject message = server.messages().first();
    QCOMPARE(message.value(QStringLiteral("sender")).toString(), QStringLiteral("owner@shop.example"));
    QCOMPARE(message.value(QStringLiteral("recipients")).toArray(), QJsonArray{QStringLiteral("owner@shop.example")});
    QCOMPARE(message.value(QStringLiteral("authenticated")).toBool(), signIn);
    const QString content = message.value(QStringLiteral("content")).toString();
    QVERIFY(content.contains(QStringLiteral("From: Shop Owner <owner@shop.example>\r\n")));
    QVERIFY(content.contains(QStringLiteral("Subject: ClickBank Sales Update\r\n")));

    // Exactly one message box: the one telling the user the server took the e-mail.
    QCOMPARE(m_prompts->messages().size(), 1);
    const Prompts::Message& told = m_prompts->messages().first();
    QCOMPARE(told.icon, Prompts::Icon::Information);
    QVERIFY2(told.text.contains(QStringLiteral("took the test e-mail")), qPrintable(told.text));
    // A test stores nothing.
    QCOMPARE((QStringList{m_project->SMTPBody(), m_project->SMTPHost(), m_project->SMTPPort()}), before);
    // The dialog stays open after a test, so the user can still change the settings or save them.
    QVERIFY(m_dialog->isVisible());
}

void SmtpTestMail::failureIsToldInPlainWords_data()
{
    QTest::addColumn<QString>("mode"); // empty: nothing listens
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("told");

    const QString address = QStringLiteral("owner@shop.example");
    QTest::newRow("wrong password") << "starttls" << 587 << kUser << "wrong" << address
                                    << "refused the user name or the password";
    QTest::newRow("closed port") << "" << 25 << ""
                                 << "" << address << "Could not connect to the SMTP server";
    QTest::newRow("silent server") << "silent" << 25 << ""
                                   << "" << address << "did not answer in time";
    QTest::newRow("user, no TLS offered")
        << "plain" << 25 << kUser << kPassword << address << "offers no encrypted connection (TLS)";
    QTest::newRow("user, no sign-in offered")
        << "starttls-noauth" << 587 << kUser << kPassword << address << "does not offer to sign in";
    QTest::newRow("sender refused") << "plain" << 25 << ""
                                    << ""
                                    << "nosender@shop.example"
                                    << "refused the sender's address nosender@shop.example";
    QTest::newRow("recipient refused") << "plain" << 25 << ""
                                       << ""
                                       << "refused@shop.example"
                                       << "refused to deliver to refused@shop.example";
}

void SmtpTestMail::failureIsToldInPlainWords()
{
    QFETCH(QString, mode);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, address);
    QFETCH(QString, told);

    SmtpTestServer server;
    if (!mode.isEmpty()) {
        QVERIFY2(server.start(mode), qPrintable(server.error()));
        server.routeTo(port);
    } else {
        // With no server, connections to kHost on this port are sent to a loopback port that
        // nothing listens on, so the connection fails at once rather than timing out.
        ConnectionSettings::addConnectTo(ConnectTo{kHost, port, QStringLiteral("127.0.0.1"), ClosedLoopbackPort()});
    }
    open();
    fill({address, port, user, password});
    pressAndWait(15000);
    QVERIFY(m_disabledMeanwhile);
    // Within the time-outs, and the dialog kept turning all along.
    QVERIFY2(m_elapsed < 6000, qPrintable(QString::number(m_elapsed)));
    // At one tick per 20 ms, half the ticks a free loop would give are required; for example, 3000
    // ms elapsed needs 3000 / 20 / 2 = 75 ticks.
    QVERIFY2(m_ticks >= m_elapsed / 20 / 2,
             qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(m_ticks).arg(m_elapsed)));

    QCOMPARE(m_prompts->messages().size(), 1);
    const Prompts::Message& box = m_prompts->messages().first();
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("SMTP Mail Configuration"));
    QVERIFY2(box.text.contains(told), qPrintable(box.text));
    // In the closed-port row no server was started, so it can hold no message.
    QVERIFY(!mode.isEmpty() || server.messages().isEmpty());
    if (!mode.isEmpty() && mode != "silent") {
        QVERIFY(server.messages().isEmpty());
    }
}

void SmtpTestMail::unreadablePasswordIsAskedForBeforeSending()
{
    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("starttls")), qPrintable(server.error()));
    server.routeTo(587);
    // The temporary folder and the accounts file in it are removed when the test ends.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("accts.dat"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty SMTPPW beside a credential key loads as a password the project cannot read,
        // which SMTPPWKnown confirms.
        file.write("<Tallivox><SMTPUser>seller</SMTPUser><SMTPPW></SMTPPW>"
                   "<SMTPCredentialKey>smtp-key-1</SMTPCredentialKey></Tallivox>");
    }
    m_project->LoadFromXML(fileName);
    QVERIFY(!m_project->SMTPPWKnown());
    open();
    // The password box is left empty, so the dialog has no password to send with and must ask for
    // one.
    fill({QStringLiteral("owner@shop.example"), 587, kUser, QString()});
    // The click is driven by hand instead of through pressAndWait, since no send and no report are
    // expected: only the prompt, the focus on the password box and a button that stays enabled.
    auto* button = m_dialog->findChild<QPushButton*>(QStringLiteral("cmdTest"));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QVERIFY(clicked.wait(5000));
    QCOMPARE(m_prompts->messages().size(), 1);
    QVERIFY(m_prompts->messages().first().text.contains(QStringLiteral("Type the password")));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtSMTPPassword"));
    QVERIFY(m_dialog->findChild<QPushButton*>(QStringLiteral("cmdTest"))->isEnabled());
    // Nothing reached the server.
    QVERIFY(server.events(QStringLiteral("connect")).isEmpty());
}

void SmtpTestMail::endOfTheProgramWaitsForATestMailUnderWay()
{
    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("plain")), qPrintable(server.error()));
    server.routeTo(25);
    open();
    // fill({}) gives a plain send to port 25 with no sign-in, which the plain server accepts.
    fill({});
    auto* button = m_dialog->findChild<QPushButton*>(QStringLiteral("cmdTest"));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QVERIFY(clicked.wait(5000));
    // The dialog goes at once, as it does when the program closes; the send is the outbox's to wait for.
    m_dialog.reset();
    // finish must return true within 5 s only after the send has ended, and the server then holds
    // the one message, although the dialog that started the send is gone.
    QVERIFY(m_outbox->finish(5s));
    QCOMPARE(server.messages().size(), 1);
}

QTEST_MAIN(SmtpTestMail)
#include "tst_smtp_test_mail.moc"
