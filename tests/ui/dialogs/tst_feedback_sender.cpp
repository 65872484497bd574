// The feedback dialog: its make-up and keyboard, the 600-character box, and sending to the maker's feedback server,
// played by the local service under the maker's host name over https.

#include "LocalMarketplace.h"
#include "Loopback.h"
#include "ProcessSettings.h"
#include "ScriptedPrompts.h"

#include "base/AppFolder.h"
#include "platform/ConnectionSettings.h"
#include "platform/system/OperatingSystemName.h"
#include "ui/dialogs/frmSuggest.h"
#include "ui/widgets/CappedTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the dialog appends to the user's text, with "**" for each line break as the server receives it.
QString sentDetails()
{
    // Expected tail of every sent comment. For example, the text "  \r\n  " arrives as "  **  "
    // followed by this string.
    return QStringLiteral("**Program Version: 1.0.3**DLL Version: N/A**Install Path: ") +
           QDir::toNativeSeparators(AppFolder()) + QStringLiteral("**OS: ") + OperatingSystemName();
}

// The dialog as the user meets it: shown, active, focus where it starts.
struct Dialog {
    // Shows and activates the dialog; tests that need keyboard focus must also wait on ready().
    Dialog()
    {
        dialog.show();
        dialog.activateWindow();
    }

    // False if the window is not active within QTest's default wait.
    bool ready() { return QTest::qWaitForWindowActive(&dialog); }

    // Titles of the message boxes the scripted prompts recorded, in order. Comparing the whole
    // list makes any extra or missing box fail the check.
    QStringList titles() const
    {
        QStringList all;
        for (const Prompts::Message& message : prompts.messages()) {
            all << message.title;
        }
        return all;
    }

    // Declared before the dialog, so it is built first and destroyed last; the dialog keeps a
    // reference to it for its whole life.
    ScriptedPrompts prompts;
    frmSuggest dialog{prompts};
};

} // namespace

class FeedbackSenderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void theDialogsMakeUp();
    void theKeyboardLeadsFromTheEmailBoxToSendAndCancel();
    void enterInTheEmailBoxSendsNothing();
    void theBoxHoldsSixHundredCharactersTypedPastedOrSet();

    void aTextOfOnlySpacesIsRefused_data();
    void aTextOfOnlySpacesIsRefused();
    void whatTheUserTypedArrivesAsTyped_data();
    void whatTheUserTypedArrivesAsTyped();
    void theWholeAnswerTellsWhetherItArrived_data();
    void theWholeAnswerTellsWhetherItArrived();
    void theDialogWaitsDisabledWhileTheRequestIsOut();
    void aTextNearTheLimitLosesTheDetails();
    void anAnswerWithoutTheMarkLeavesTheComposedTextToSendAgain();
    void anUnreachableServerIsASendError();

private:
    LocalMarketplace m_marketplace;
    // Refers into m_marketplace, which is declared first and so built first. The service is shared
    // by all tests, so tests compare received feedback against a count taken before they send.
    MarketplaceService& m_service = m_marketplace.service();
};

void FeedbackSenderTest::initTestCase()
{
    QString error;
    // One marketplace serves every test in the class.
    QVERIFY2(m_marketplace.start(&error), qPrintable(error));
}

void FeedbackSenderTest::init()
{
    // Each test starts from the plain success answer, because data rows and error tests replace
    // it.
    m_service.setFeedbackAnswer(QStringLiteral("Data Sent!"));
}

void FeedbackSenderTest::theDialogsMakeUp()
{
    Dialog d;
    frmSuggest& dialog = d.dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Bug Report/Suggestion Box"));
    // Neither minimize nor maximize buttons, and the equal minimum and maximum sizes make the
    // window fixed.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    auto* label5 = dialog.findChild<QLabel*>(QStringLiteral("Label5"));
    QVERIFY(label5);
    QVERIFY(label5->text().startsWith(QStringLiteral("To submit a bug report or suggestion, enter your information in "
                                                     "the box below.  Be sure to include your email address")));
    QVERIFY(label5->text().endsWith(QStringLiteral("within the alloted space.")));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Email Address:"));
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    // The e-mail box takes 1000 characters; the feedback box takes 600.
    QCOMPARE(dialog.txtEmail()->maxLength(), 1000);
    QCOMPARE(dialog.txtFeedback()->maxLength(), 600);
    QCOMPARE(dialog.cmdOK()->text(), QStringLiteral("&Send"));
    QCOMPARE(dialog.cmdCancel()->text(), QStringLiteral("&Cancel"));
    // Every control in the one frame.
    for (QWidget* control : {static_cast<QWidget*>(dialog.txtEmail()), static_cast<QWidget*>(dialog.txtFeedback()),
                             static_cast<QWidget*>(dialog.cmdOK()), static_cast<QWidget*>(dialog.cmdCancel())}) {
        // All four controls share the parent named Frame1.
        QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("Frame1"));
    }
}

void FeedbackSenderTest::theKeyboardLeadsFromTheEmailBoxToSendAndCancel()
{
    Dialog d;
    QVERIFY(d.ready());
    frmSuggest& dialog = d.dialog;
    // Focus starts in the e-mail box.
    QCOMPARE(QApplication::focusWidget(), dialog.txtEmail());
    QTest::keyClicks(dialog.txtEmail(), QStringLiteral("me@example.com"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.txtFeedback());
    QTest::keyClicks(dialog.txtFeedback(), QStringLiteral("first"));
    // Return in the feedback box inserts a line break instead of pressing Send, and the text holds
    // it as CR LF.
    QTest::keyClick(dialog.txtFeedback(), Qt::Key_Return);
    QTest::keyClicks(dialog.txtFeedback(), QStringLiteral("second"));
    // Tab leaves the text box instead of being typed into it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.cmdOK());
    QCOMPARE(dialog.txtFeedback()->text(), QStringLiteral("first\r\nsecond"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.cmdCancel());
    // Space on Cancel rejects the dialog, and nothing reaches the service.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_service.receivedFeedback().size(), 0);
}

void FeedbackSenderTest::enterInTheEmailBoxSendsNothing()
{
    Dialog d;
    QVERIFY(d.ready());
    frmSuggest& dialog = d.dialog;
    dialog.txtFeedback()->setText(QStringLiteral("Some text"));
    dialog.txtEmail()->setFocus();
    // Both the main Return key and the keypad Enter key are tried.
    QTest::keyClick(dialog.txtEmail(), Qt::Key_Return);
    QTest::keyClick(dialog.txtEmail(), Qt::Key_Enter);
    // Send would have started at once: the dialog disabled, the request under way.
    QVERIFY(!dialog.sending());
    QVERIFY(dialog.isEnabled());
    QVERIFY(dialog.isVisible());

    // Alt+S does send: with a blank text it asks for one.
    dialog.txtFeedback()->setText(QString());
    // Through the window, as the window system delivers keys, so that the mnemonic is seen.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_S, Qt::AltModifier);
    // A mnemonic shows the button pressed first: the click comes a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(d.titles(), QStringList{QStringLiteral("Input Required")}, 5000);
}

void FeedbackSenderTest::theBoxHoldsSixHundredCharactersTypedPastedOrSet()
{
    Dialog d;
    QVERIFY(d.ready());
    CappedTextBox* box = d.dialog.txtFeedback();
    box->setFocus();

    // Typing stops at the limit.
    box->setText(QString(598, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("bcd"));
    QCOMPARE(box->text(), QString(598, QLatin1Char('a')) + QStringLiteral("bc"));

    // A line break counts as the two characters CR LF: with one place left it does not fit.
    box->setText(QString(599, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QString(599, QLatin1Char('a')));

    // A paste in the middle keeps what fits and leaves the text after it.
    box->setText(QStringLiteral("start end"));
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(6);
    box->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QString(700, QLatin1Char('p')));
    box->paste();
    QCOMPARE(box->text(), QStringLiteral("start ") + QString(591, QLatin1Char('p')) + QStringLiteral("end"));

    // Text set by the program keeps its first 600 characters.
    box->setText(QStringLiteral("x\r\n") + QString(650, QLatin1Char('y')));
    QCOMPARE(box->text(), QStringLiteral("x\r\n") + QString(597, QLatin1Char('y')));
    QCOMPARE(box->text().size(), 600);
}

void FeedbackSenderTest::aTextOfOnlySpacesIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // Empty and all-space texts are refused, but CR and LF are not spaces, so "  \r\n  " is sent.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces") << "     " << true;
    QTest::newRow("a line break passes: only spaces count") << "  \r\n  " << false;
}

void FeedbackSenderTest::aTextOfOnlySpacesIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    Dialog d;
    QVERIFY(d.ready());
    const qsizetype before = m_service.receivedFeedback().size();
    d.dialog.txtFeedback()->setText(text);
    d.dialog.cmdOK()->click();
    if (refused) {
        // A single critical box; no send starts, focus returns to the text box and the service
        // count is unchanged.
        QCOMPARE(d.titles(), QStringList{QStringLiteral("Input Required")});
        const Prompts::Message& box = d.prompts.messages().constFirst();
        QCOMPARE(box.icon, Prompts::Icon::Critical);
        QCOMPARE(box.text, QStringLiteral("Please enter some details to continue!"));
        QVERIFY(!d.dialog.sending());
        QCOMPARE(QApplication::focusWidget(), d.dialog.txtFeedback());
        QCOMPARE(m_service.receivedFeedback().size(), before);
    } else {
        // Any box means the send finished, whether it succeeded or failed.
        QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
        QCOMPARE(m_service.receivedFeedback().size(), before + 1);
        // The line break becomes "**", and the details are appended directly after it.
        QCOMPARE(m_service.receivedFeedback().constLast().comment, QStringLiteral("  **  ") + sentDetails());
    }
}

void FeedbackSenderTest::whatTheUserTypedArrivesAsTyped_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::newRow("no e-mail address") << ""
                                       << "It works."
                                       << "Data Sent!";
    // The e-mail and text contain & and =, yet the query still holds exactly three parameters, so
    // both values are encoded.
    QTest::newRow("& and = cannot add parameters") << "me&appname=Other@example.com"
                                                   << "a=b & c=d&comment=x"
                                                   << "<b>Data Sent!</b> Thank you";
    // LF and CR LF each become "**", and non-ASCII text arrives intact. The lowercase answer still
    // counts as delivered, so the mark is matched without regard to case.
    QTest::newRow("line breaks as **, spaces, + and %") << "first last+tag@example.com"
                                                        << "line one\nline two 100% + more\r\n\u00e9t\u00e9 \u20ac"
                                                        << "data sent!";
}

void FeedbackSenderTest::whatTheUserTypedArrivesAsTyped()
{
    QFETCH(QString, email);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    m_service.setFeedbackAnswer(answer);
    Dialog d;
    QVERIFY(d.ready());
    d.dialog.txtEmail()->setText(email);
    d.dialog.txtFeedback()->setText(text);
    const qsizetype before = m_service.receivedFeedback().size();
    // Under the box the dialog is usable again, its button still telling that it sent.
    QString caption;
    bool enabled = false;
    bool hourglass = true;
    // Runs while the result box is up and records the dialog's state at that moment.
    d.prompts.whenAsked([&](const Prompts::Message&) {
        caption = d.dialog.cmdOK()->text();
        enabled = d.dialog.isEnabled();
        hourglass = QApplication::overrideCursor() != nullptr;
    });
    d.dialog.cmdOK()->click();
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
    QCOMPARE(caption, QStringLiteral("Sending..."));
    QVERIFY(enabled);
    QVERIFY(!hourglass);

    QCOMPARE(m_service.receivedFeedback().size(), before + 1);
    const MarketplaceService::Feedback& received = m_service.receivedFeedback().constLast();
    QCOMPARE(received.appName, QStringLiteral("Tallivox"));
    QCOMPARE(received.email, email);
    QString typed = text;
    // CR LF first becomes LF, then every LF becomes "**". For example, "one\r\ntwo\nthree" turns
    // into "one**two**three".
    typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("**"));
    QCOMPARE(received.comment, typed + sentDetails());
    // Exactly the three parameters, whatever the user typed.
    QCOMPARE(received.query.count(QLatin1Char('&')), 2);

    QCOMPARE(d.titles(), QStringList{QStringLiteral("Message Delivered")});
    QCOMPARE(d.prompts.messages().constFirst().text, QStringLiteral("Message delivered!  Thank you for your input!"));
    QCOMPARE(d.prompts.messages().constFirst().icon, Prompts::Icon::Exclamation);
    // On success the dialog is accepted and closed, and the wait cursor is gone.
    QVERIFY(!d.dialog.isVisible());
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void FeedbackSenderTest::theWholeAnswerTellsWhetherItArrived_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");
    // The mark is searched for in the raw page bytes in any case: in the title, in attributes,
    // comments and scripts. A tag between its words breaks the match, and so do the two words
    // found apart.
    QTest::newRow("in the text") << QByteArray("<html><body><p>Data Sent!</p></body></html>") << "Message Delivered";
    QTest::newRow("in the title") << QByteArray("<html><head><title>data sent!</title></head><body>Thank you</body>")
                                  << "Message Delivered";
    QTest::newRow("in the head's markup")
        << QByteArray("<html><head><meta name=result content=\"Data Sent!\"></head><body>Thanks</body></html>")
        << "Message Delivered";
    QTest::newRow("in a comment") << QByteArray("<html><body><!-- Data Sent! --><p>Thanks</p></body></html>")
                                  << "Message Delivered";
    QTest::newRow("in an attribute") << QByteArray("<html><body><input type=hidden value='DATA SENT!'></body></html>")
                                     << "Message Delivered";
    QTest::newRow("in a script") << QByteArray("<html><body><script>var r = 'Data Sent!';</script></body></html>")
                                 << "Message Delivered";
    QTest::newRow("split by a tag") << QByteArray("<html><body>Data <b>Sent!</b></body></html>") << "Send Error!";
    QTest::newRow("nowhere") << QByteArray("<html><head><title>Sent</title></head><body>Data</body></html>")
                             << "Send Error!";
}

void FeedbackSenderTest::theWholeAnswerTellsWhetherItArrived()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, title);
    m_service.setFeedbackAnswerPage(page);
    Dialog d;
    QVERIFY(d.ready());
    d.dialog.txtFeedback()->setText(QStringLiteral("Did it arrive?"));
    d.dialog.cmdOK()->click();
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
    QCOMPARE(d.titles(), QStringList{title});
    // The dialog stays open only after a send error.
    QCOMPARE(d.dialog.isVisible(), title == QLatin1String("Send Error!"));
}

void FeedbackSenderTest::theDialogWaitsDisabledWhileTheRequestIsOut()
{
    Dialog d;
    QVERIFY(d.ready());
    d.dialog.txtFeedback()->setText(QStringLiteral("While it sends"));
    bool enabled = true;
    QString caption;
    int cursor = -1;
    bool closed = true;
    // The service sees the request while the dialog waits for the answer.
    const QMetaObject::Connection seen =
        connect(&m_service, &MarketplaceService::feedbackArrived, this, [&](const MarketplaceService::Feedback&) {
            enabled = d.dialog.isEnabled();
            caption = d.dialog.cmdOK()->text();
            cursor = QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : -1;
            d.dialog.reject();
            closed = !d.dialog.isVisible();
        });
    // The service outlives this test, and the lambda captures locals by reference, so the
    // connection is dropped when the test ends.
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(seen); });
    d.dialog.cmdOK()->click();
    // The request is still out when click() returns; the rest happens in the event loop.
    QVERIFY(d.dialog.sending());
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
    QVERIFY(!enabled);
    QCOMPARE(caption, QStringLiteral("Sending..."));
    // The wait cursor is shown while the request is out and removed once the answer arrives.
    QCOMPARE(cursor, int(Qt::WaitCursor));
    QVERIFY(!closed);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void FeedbackSenderTest::aTextNearTheLimitLosesTheDetails()
{
    Dialog d;
    QVERIFY(d.ready());
    // 590 characters plus the details exceed 600, so only the first 10 characters of the details
    // are sent: "**Program ".
    const QString text(590, QLatin1Char('t'));
    d.dialog.txtFeedback()->setText(text);
    d.dialog.cmdOK()->click();
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
    const QString comment = m_service.receivedFeedback().constLast().comment;
    QCOMPARE(comment.size(), 600);
    QCOMPARE(comment, (text + sentDetails()).left(600));
}

void FeedbackSenderTest::anAnswerWithoutTheMarkLeavesTheComposedTextToSendAgain()
{
    // An answer without the "Data Sent!" mark counts as a failure.
    m_service.setFeedbackAnswer(QStringLiteral("Database is down, nothing stored"));
    Dialog d;
    QVERIFY(d.ready());
    d.dialog.txtFeedback()->setText(QStringLiteral("Twice"));
    d.dialog.cmdOK()->click();
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));

    QCOMPARE(d.titles(), QStringList{QStringLiteral("Send Error!")});
    QCOMPARE(d.prompts.messages().constFirst().icon, Prompts::Icon::Critical);
    QCOMPARE(d.prompts.messages().constFirst().text,
             QStringLiteral("There was an error sending your request.  Please try again later or contact support via "
                            "email!"));
    QVERIFY(d.dialog.isVisible());
    QVERIFY(d.dialog.isEnabled());
    QCOMPARE(d.dialog.cmdOK()->text(), QStringLiteral("&Send"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // After a failure the box holds what was sent, with each "**" turned back into CR LF.
    QString composed = QStringLiteral("Twice") + sentDetails();
    composed.replace(QStringLiteral("**"), QStringLiteral("\r\n"));
    QCOMPARE(d.dialog.txtFeedback()->text(), composed);

    // Sending again appends the details once more.
    d.dialog.cmdOK()->click();
    // Waits for the second box, for the second send.
    QVERIFY(QTest::qWaitFor([&] { return d.prompts.messages().size() == 2; }, 20000));
    // The box already held the details, and sending appends them once more, so they appear twice.
    QCOMPARE(m_service.receivedFeedback().constLast().comment, QStringLiteral("Twice") + sentDetails() + sentDetails());
}

void FeedbackSenderTest::anUnreachableServerIsASendError()
{
    // Only the catch-all: the feedback host goes to a closed port.
    ResetProcessSettings();
    InstallCatchAllMapping();
    const auto restore = qScopeGuard([this] { m_marketplace.mapHosts(); });
    Dialog d;
    QVERIFY(d.ready());
    d.dialog.txtFeedback()->setText(QStringLiteral("Nobody listens"));
    const qsizetype before = m_service.receivedFeedback().size();
    d.dialog.cmdOK()->click();
    QVERIFY(QTest::qWaitFor([&] { return !d.prompts.messages().isEmpty(); }, 20000));
    QCOMPARE(d.titles(), QStringList{QStringLiteral("Send Error!")});
    // Nothing arrived at the service, and the dialog stays open so the user can try again.
    QCOMPARE(m_service.receivedFeedback().size(), before);
    QVERIFY(d.dialog.isVisible());
}

QTEST_MAIN(FeedbackSenderTest)
#include "tst_feedback_sender.moc"
