// The SMTP settings dialog: its make-up, what it shows of the stored settings, the four checks, what a save stores,
// the keyboard (focus, Tab, Alt+S, Enter, Esc), the password the keychain could not give, and its menu entry.

#include "DialogWatch.h"
#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"

#include "model/TallivoxProject.h"
#include "ui/dialogs/frmSMTPConfig.h"
#include "ui/widgets/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// These are the dialog's six text boxes, walked in this order by enterInAnyBoxSavesNothing.
const char* const kBoxes[] = {"txtEmailName", "txtSMTPServer", "txtEmailAddress",
                              "txtSMTPPort",  "txtSMTPUser",   "txtSMTPPassword"};

// The project's settings that the dialog may change, to compare before and after.
QStringList settingsOf(const TallivoxProject& project)
{
    // These are the project values the dialog can touch, in a fixed order, so two snapshots
    // compare element by element. The subject is included even though no box shows it, so a save
    // that alters it is still caught.
    return {project.SMTPBody(), project.SMTPHost(), project.SMTPPort(),
            project.SMTPUser(), project.SMTPPW(),   project.SMTPSubject()};
}

// Each case gets its own project, prompts and outbox, so nothing carries over between cases.
// Calling open() again builds a new dialog from the current project, and the unique_ptr destroys
// the earlier one.
struct OpenDialog {
    TallivoxProject project;
    ScriptedPrompts prompts;
    MailOutbox outbox;
    std::unique_ptr<frmSMTPConfig> dialog;

    frmSMTPConfig& open()
    {
        dialog = std::make_unique<frmSMTPConfig>(project, prompts, outbox);
        dialog->show();
        // A warning rather than QVERIFY, because QVERIFY returns without a value and cannot be
        // used in a function returning a reference. Later focus checks will fail instead.
        if (!QTest::qWaitForWindowActive(dialog.get())) {
            qWarning("the dialog did not become active");
        }
        return *dialog;
    }

    // Returns null when no line edit has that object name.
    QLineEdit* box(const char* name) const { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QLatin1String(name)); }

    // Replaces a box's text as a user would: select all, then type.
    void type(const char* name, const QString& text) const
    {
        QLineEdit* target = box(name);
        target->setFocus();
        target->selectAll();
        // Select-all then Delete empties the box through the keyboard. keyClicks then types one
        // character at a time, so the box's length limit applies as it would to a user.
        QTest::keyClick(target, Qt::Key_Delete);
        QTest::keyClicks(target, text);
    }

    // The user and password default to empty, which clears those boxes rather than leaving what
    // the dialog showed.
    void fill(const QString& name, const QString& address, const QString& server, const QString& port,
              const QString& user = {}, const QString& password = {}) const
    {
        type("txtEmailName", name);
        type("txtEmailAddress", address);
        type("txtSMTPServer", server);
        type("txtSMTPPort", port);
        type("txtSMTPUser", user);
        type("txtSMTPPassword", password);
    }

    // Alt and the button's underlined letter, as a user presses them; the button clicks a moment later, as
    // buttons do when pressed from the keyboard.
    void pressMnemonic(const char* name, Qt::Key key) const
    {
        // The spy is attached before the key goes out, so a click that arrives later is still
        // counted. wait() runs the event loop for up to five seconds until it does.
        QSignalSpy clicked(button(name), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QVERIFY(clicked.wait(5000));
    }
    void pressAltS() const { pressMnemonic("cmdSave", Qt::Key_S); }
};

} // namespace

class SmtpConfigDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void makeUpFollowsTheDesign_data();
    void makeUpFollowsTheDesign();
    void labelsReadAndSitAsDesigned_data();
    void labelsReadAndSitAsDesigned();
    void opensWithTheStoredSettings_data();
    void opensWithTheStoredSettings();
    void saveStoresAsTypedAndReopensSplit_data();
    void saveStoresAsTypedAndReopensSplit();
    void storedTextsLongerThanTheirBoxesShowAndSaveWhole_data();
    void storedTextsLongerThanTheirBoxesShowAndSaveWhole();
    void checksRefuseWithMessageAndFocus_data();
    void checksRefuseWithMessageAndFocus();

    void keyboardWalksTheTableOrder();
    void enterInAnyBoxSavesNothing();
    void escapeAndCancelKeepTheSettings_data();
    void escapeAndCancelKeepTheSettings();

    void unreadablePasswordOpensEmptyWithANote_data();
    void unreadablePasswordOpensEmptyWithANote();

    void menuEntryOpensTheDialog();
};

void SmtpConfigDialog::initTestCase()
{
    // Set once for the whole run, since every case reads the same captions and messages.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void SmtpConfigDialog::makeUpFollowsTheDesign_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("maxLength");

    // Geometry is given in twips, the design's unit, and converted by TwipsRect. The maxLength
    // column is checked only for line edits, so its 0 on the button rows is never read.
    QTest::newRow("name") << "txtEmailName" << TwipsRect(120, 480, 2055, 285) << 50;
    QTest::newRow("address") << "txtEmailAddress" << TwipsRect(2280, 480, 1695, 285) << 50;
    QTest::newRow("server") << "txtSMTPServer" << TwipsRect(4080, 480, 3015, 285) << 50;
    QTest::newRow("port") << "txtSMTPPort" << TwipsRect(7200, 480, 1095, 285) << 5;
    QTest::newRow("user") << "txtSMTPUser" << TwipsRect(120, 1200, 3855, 285) << 50;
    QTest::newRow("password") << "txtSMTPPassword" << TwipsRect(4080, 1200, 4215, 285) << 50;
    QTest::newRow("save") << "cmdSave" << TwipsRect(5760, 1680, 1215, 375) << 0;
    QTest::newRow("cancel") << "cmdCancel" << TwipsRect(7080, 1680, 1215, 375) << 0;
}

void SmtpConfigDialog::makeUpFollowsTheDesign()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, maxLength);

    OpenDialog d;
    frmSMTPConfig& dialog = d.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("SMTP Mail Configuration"));
    QCOMPARE(dialog.size(), QSize(Twips(8445), Twips(2220)));
    // Both hints must be absent: neither a minimize nor a maximize button.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(238, 238, 238));

    QWidget* control = dialog.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), place);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(box->maxLength(), maxLength);
        // Only the password box hides what is typed.
        QCOMPARE(box->echoMode(), name == "txtSMTPPassword" ? QLineEdit::Password : QLineEdit::Normal);
        if (name == "txtSMTPPassword") {
            // Each character shown as "*", whatever the style's own mask.
            QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
        }
    }
    // No button is the default, and none becomes it on focus: Enter never presses one.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
    // Every caption fits its place.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            // Hidden labels are skipped. The password note is hidden while the stored password is
            // known.
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        }
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // The '&' is removed before measuring because it only marks the mnemonic and is not drawn.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) < button->width(),
                 qPrintable(button->text()));
    }
}

void SmtpConfigDialog::labelsReadAndSitAsDesigned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::newRow("name") << "Email From Name" << TwipsRect(120, 240, 2175, 255);
    QTest::newRow("address") << "From Email Address" << TwipsRect(2280, 240, 2175, 255);
    QTest::newRow("server") << "SMTP Server" << TwipsRect(4080, 240, 1935, 255);
    QTest::newRow("port") << "SMTP Port" << TwipsRect(7200, 240, 975, 255);
    QTest::newRow("user") << "SMTP Authorized User (If Required)" << TwipsRect(120, 960, 3015, 255);
    QTest::newRow("password") << "SMTP Authorized Password (If Required)" << TwipsRect(4080, 960, 3135, 255);
}

void SmtpConfigDialog::labelsReadAndSitAsDesigned()
{
    QFETCH(QString, text);
    QFETCH(QRect, place);
    OpenDialog d;
    frmSMTPConfig& dialog = d.open();
    QList<QLabel*> found;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text) {
            found << label;
        }
    }
    // Exactly one label must carry the text, so a duplicate caption fails as surely as a missing
    // one.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->geometry(), place);
    QVERIFY(found.first()->isVisible());
    // The caption must keep the dialog's own font, with no bold or size change.
    QCOMPARE(found.first()->font(), dialog.font());
}

// How the sender line splits is in the settings' own test; here, that the boxes show it.
void SmtpConfigDialog::opensWithTheStoredSettings_data()
{
    QTest::addColumn<QString>("senderLine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");

    // Without a "<", the line cannot be split into name and address, so both boxes open empty.
    QTest::newRow("new project: no \"<\"") << "%SaleAmount%"
                                           << ""
                                           << "";
    QTest::newRow("name and address") << "Shop Owner <owner@shop.example>"
                                      << "Shop Owner"
                                      << "owner@shop.example";
}

void SmtpConfigDialog::opensWithTheStoredSettings()
{
    QFETCH(QString, senderLine);
    QFETCH(QString, name);
    QFETCH(QString, address);

    OpenDialog d;
    d.project.setSMTPBody(senderLine);
    d.open();
    QCOMPARE(d.box("txtEmailName")->text(), name);
    QCOMPARE(d.box("txtEmailAddress")->text(), address);
    // The rest of a new project: empty boxes and port 25.
    QCOMPARE(d.box("txtSMTPServer")->text(), QString());
    QCOMPARE(d.box("txtSMTPPort")->text(), QStringLiteral("25"));
    QCOMPARE(d.box("txtSMTPUser")->text(), QString());
    QCOMPARE(d.box("txtSMTPPassword")->text(), QString());
    // The note shows only when the stored password could not be read.
    QVERIFY(!d.dialog->findChild<QLabel*>(QStringLiteral("lblPasswordNote"))->isVisible());
}

void SmtpConfigDialog::saveStoresAsTypedAndReopensSplit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("storedLine");
    QTest::addColumn<QString>("storedPort");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownAddress");

    // The password keeps its space and angle brackets as typed. The name and address are joined as
    // "name <address>".
    QTest::newRow("plain") << "Shop Owner"
                           << "owner@shop.example"
                           << "587"
                           << "mailer"
                           << "pa ss<>"
                           << "Shop Owner <owner@shop.example>"
                           << "587"
                           << "Shop Owner"
                           << "owner@shop.example";
    // The spaces around the port are dropped on save, so " 465 " is stored as "465".
    QTest::newRow("port with spaces") << "Shop"
                                      << "owner@shop.example"
                                      << " 465 "
                                      << ""
                                      << ""
                                      << "Shop <owner@shop.example>"
                                      << "465"
                                      << "Shop"
                                      << "owner@shop.example";
}

void SmtpConfigDialog::saveStoresAsTypedAndReopensSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, storedLine);
    QFETCH(QString, storedPort);
    QFETCH(QString, shownName);
    QFETCH(QString, shownAddress);

    OpenDialog d;
    // An old password is set first, so each row shows the typed value, including an empty one,
    // replacing it.
    d.project.setSMTPPW(QStringLiteral("old password"));
    d.open();
    d.fill(name, address, QStringLiteral("smtp.shop.example"), port, user, password);
    d.pressAltS();
    QVERIFY(d.prompts.messages().isEmpty());
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!d.dialog->isVisible());

    QCOMPARE(d.project.SMTPBody(), storedLine);
    QCOMPARE(d.project.SMTPHost(), QStringLiteral("smtp.shop.example"));
    QCOMPARE(d.project.SMTPPort(), storedPort);
    QCOMPARE(d.project.SMTPUser(), user);
    QCOMPARE(d.project.SMTPPW(), password);
    // No box shows the subject, yet after a save it must hold this text.
    QCOMPARE(d.project.SMTPSubject(), QStringLiteral("ClickBank Sales Update"));

    // Reopening reads the stored sender line afresh and must split it back into the two boxes.
    d.open();
    QCOMPARE(d.box("txtEmailName")->text(), shownName);
    QCOMPARE(d.box("txtEmailAddress")->text(), shownAddress);
    QCOMPARE(d.box("txtSMTPPort")->text(), storedPort);
    QCOMPARE(d.box("txtSMTPUser")->text(), user);
    QCOMPARE(d.box("txtSMTPPassword")->text(), password);
}

void SmtpConfigDialog::storedTextsLongerThanTheirBoxesShowAndSaveWhole_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("name") << "txtEmailName";
    QTest::newRow("address") << "txtEmailAddress";
    QTest::newRow("server") << "txtSMTPServer";
    QTest::newRow("user") << "txtSMTPUser";
    QTest::newRow("password") << "txtSMTPPassword";
}

void SmtpConfigDialog::storedTextsLongerThanTheirBoxesShowAndSaveWhole()
{
    QFETCH(QString, box);
    // Written by hand into the file, or by an older program: longer than the box lets the user type.
    const QString longText = QStringLiteral("x").repeated(40) + QStringLiteral("-the-end-of-it.example");
    QString name = QStringLiteral("Shop");
    QString address = QStringLiteral("owner@shop.example");
    OpenDialog d;
    d.project.setSMTPHost(box == QLatin1String("txtSMTPServer") ? longText : QStringLiteral("smtp.shop.example"));
    d.project.setSMTPUser(box == QLatin1String("txtSMTPUser") ? longText : QStringLiteral("mailer"));
    d.project.setSMTPPW(box == QLatin1String("txtSMTPPassword") ? longText : QStringLiteral("secret"));
    if (box == QLatin1String("txtEmailName")) {
        name = longText;
    } else if (box == QLatin1String("txtEmailAddress")) {
        address = longText;
    }
    // The name and address reach the dialog only through this combined sender line.
    d.project.setSMTPBody(name + QStringLiteral(" <") + address + QLatin1Char('>'));
    const QStringList before = settingsOf(d.project);
    d.open();
    QCOMPARE(d.box(qPrintable(box))->text(), longText);

    // Saved as it stands: nothing cut.
    d.pressAltS();
    QVERIFY(d.prompts.messages().isEmpty());
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    // All six values are unchanged, so the long text was written back whole, not cut to 50.
    QCOMPARE(settingsOf(d.project), before);

    // Typing stops at the limit the stored text gave the box.
    d.open();
    // The 64 typed characters stop after 62, exactly the stored text's length, so the trailing
    // "yz" is dropped.
    d.type(qPrintable(box), longText + QStringLiteral("yz"));
    QCOMPARE(d.box(qPrintable(box))->text(), longText);
}

// Each check's cases are in the settings' own test; here, that a refusal tells, keeps the dialog and focuses its box.
void SmtpConfigDialog::checksRefuseWithMessageAndFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("refusedBox"); // empty: accepted
    QTest::addColumn<QString>("message");

    const QString name = QStringLiteral("Shop");
    // Seven characters is the least the address check accepts; the server below is likewise at its
    // least.
    const QString address = QStringLiteral("a@b.cde"); // seven characters
    const QString server = QStringLiteral("smtp.xy");  // seven characters
    const QString nameMessage = QStringLiteral("An email from name (at least 3 characters) is required to continue!");
    const QString addressMessage =
        QStringLiteral("An email from address (at least 7 characters) is required to continue!");
    const QString serverMessage = QStringLiteral("An SMTP Server (at least 7 characters) is required to continue!");
    const QString portMessage = QStringLiteral("A numeric SMTP Port (standard is 25) is required to continue!");

    // Port "1" is the smallest number accepted. With every field passing, this row expects a save.
    QTest::newRow("all at their least") << name << address << server << "1"
                                        << ""
                                        << "";
    QTest::newRow("name of two") << "ab" << address << server << "25"
                                 << "txtEmailName" << nameMessage;
    QTest::newRow("address of six") << name << "a@b.cd" << server << "25"
                                    << "txtEmailAddress" << addressMessage;
    QTest::newRow("server of six") << name << address << "smtp.x"
                                   << "25"
                                   << "txtSMTPServer" << serverMessage;
    QTest::newRow("port 0") << name << address << server << "0"
                            << "txtSMTPPort" << portMessage;
    // Name, server and port all fail here. The name is checked first, so its message and focus
    // win.
    QTest::newRow("first failure wins") << "ab" << address << "smtp"
                                        << "0"
                                        << "txtEmailName" << nameMessage;
}

void SmtpConfigDialog::checksRefuseWithMessageAndFocus()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, refusedBox);
    QFETCH(QString, message);

    OpenDialog d;
    // The user is stored as "before" and typed as "after", so one field tells whether a save
    // happened.
    d.project.setSMTPUser(QStringLiteral("before"));
    const QStringList before = settingsOf(d.project);
    d.open();
    d.fill(name, address, server, port, QStringLiteral("after"));
    // A mouse click, not the mnemonic, so the save runs at once and no wait is needed.
    QTest::mouseClick(d.button("cmdSave"), Qt::LeftButton);

    if (refusedBox.isEmpty()) {
        QVERIFY(d.prompts.messages().isEmpty());
        QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(d.project.SMTPUser(), QStringLiteral("after"));
        return;
    }
    QCOMPARE(d.prompts.messages().size(), 1);
    const Prompts::Message& box = d.prompts.messages().first();
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QStringLiteral("Data Required!"));
    QCOMPARE(box.icon, Prompts::Icon::Critical);
    QCOMPARE(box.buttons, Prompts::Buttons::Ok);
    QVERIFY(d.dialog->isVisible());
    // The refused box gets the focus, so the user can correct it straight away.
    QCOMPARE(QApplication::focusWidget(), d.box(qPrintable(refusedBox)));
    // Everything as typed, nothing stored.
    QCOMPARE(d.box("txtEmailName")->text(), name);
    QCOMPARE(d.box("txtSMTPPort")->text(), port);
    QCOMPARE(settingsOf(d.project), before);
}

void SmtpConfigDialog::keyboardWalksTheTableOrder()
{
    OpenDialog d;
    d.open();
    // The first entry checks where the focus starts on opening. The last checks that Tab wraps
    // from cmdTest back to the first box.
    const QStringList order = {"txtEmailName",    "txtEmailAddress", "txtSMTPServer", "txtSMTPPort", "txtSMTPUser",
                               "txtSMTPPassword", "cmdSave",         "cmdCancel",     "cmdTest",     "txtEmailName"};
    for (const QString& name : order) {
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Alt+S saves from anywhere.
    d.fill(QStringLiteral("Shop"), QStringLiteral("owner@shop.example"), QStringLiteral("smtp.shop.example"),
           QStringLiteral("2525"));
    // Focus is put in a text box so Alt+S is pressed away from the buttons.
    d.box("txtSMTPServer")->setFocus();
    d.pressAltS();
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(d.project.SMTPPort(), QStringLiteral("2525"));
}

void SmtpConfigDialog::enterInAnyBoxSavesNothing()
{
    OpenDialog d;
    d.open();
    d.fill(QStringLiteral("Shop"), QStringLiteral("owner@shop.example"), QStringLiteral("smtp.shop.example"),
           QStringLiteral("2525"), QStringLiteral("u"), QStringLiteral("p"));
    const QStringList before = settingsOf(d.project);
    // Both Return and the keypad Enter go to each box. With no default button the dialog must stay
    // open, and no check may run, since the messages stay empty.
    for (const char* name : kBoxes) {
        d.box(name)->setFocus();
        QTest::keyClick(d.box(name), Qt::Key_Return);
        QTest::keyClick(d.box(name), Qt::Key_Enter);
        QVERIFY2(d.dialog->isVisible(), name);
    }
    QVERIFY(d.prompts.messages().isEmpty());
    QCOMPARE(settingsOf(d.project), before);
}

void SmtpConfigDialog::escapeAndCancelKeepTheSettings_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
}

void SmtpConfigDialog::escapeAndCancelKeepTheSettings()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    OpenDialog d;
    d.project.setSMTPBody(QStringLiteral("Shop <owner@shop.example>"));
    d.project.setSMTPHost(QStringLiteral("smtp.shop.example"));
    d.project.setSMTPUser(QStringLiteral("mailer"));
    d.project.setSMTPPW(QStringLiteral("secret"));
    const QStringList before = settingsOf(d.project);
    d.open();
    d.fill(QStringLiteral("Other"), QStringLiteral("other@shop.example"), QStringLiteral("smtp.other.example"),
           QStringLiteral("587"), QStringLiteral("x"), QStringLiteral("y"));
    // The Alt+C row goes through pressMnemonic, because a mnemonic's click arrives a moment later.
    // Escape closes the dialog within the key press itself.
    if (modifiers == Qt::AltModifier) {
        d.pressMnemonic("cmdCancel", Qt::Key(key));
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(d.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!d.dialog->isVisible());
    // Everything typed is dropped; all six stored values stay as they were.
    QCOMPARE(settingsOf(d.project), before);
}

void SmtpConfigDialog::unreadablePasswordOpensEmptyWithANote_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("knownAfter");

    // Leaving the box empty keeps the stored password unknown. Typing makes the typed text the
    // known password.
    QTest::newRow("left empty: the stored one is kept") << "" << false;
    QTest::newRow("typed: it replaces the stored one") << "new secret" << true;
}

void SmtpConfigDialog::unreadablePasswordOpensEmptyWithANote()
{
    QFETCH(QString, typed);
    QFETCH(bool, knownAfter);

    // A project file that names its SMTP password's key, read while no keychain answers.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("accts.dat"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The password element is empty while a credential key is named. The sender line's angle
        // brackets are escaped as XML entities.
        file.write("<Tallivox><SMTPHost>smtp.shop.example</SMTPHost><SMTPUser>mailer</SMTPUser><SMTPPW></SMTPPW>"
                   "<SMTPCredentialKey>smtp-key-1</SMTPCredentialKey><SMTPBody>Shop &lt;owner@shop.example&gt;"
                   "</SMTPBody></Tallivox>");
    }
    OpenDialog d;
    d.project.LoadFromXML(fileName);
    // The test depends on this precondition: the load could not read the password from the
    // keychain.
    QVERIFY(!d.project.SMTPPWKnown());

    d.open();
    QCOMPARE(d.box("txtSMTPPassword")->text(), QString());
    const QLabel* note = d.dialog->findChild<QLabel*>(QStringLiteral("lblPasswordNote"));
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("could not be read")));
    // The note is below the buttons and the dialog grew to show it.
    QVERIFY(note->geometry().top() >= d.button("cmdSave")->geometry().bottom());
    QVERIFY(d.dialog->rect().contains(note->geometry()));

    d.type("txtSMTPPassword", typed);
    d.pressAltS();
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(d.project.SMTPPWKnown(), knownAfter);
    // In the empty row the password reads back as empty, even though the stored password stays
    // unknown.
    QCOMPARE(d.project.SMTPPW(), typed);
}

void SmtpConfigDialog::menuEntryOpensTheDialog()
{
    // Keeps whatever the main window saves out of the real data folder.
    UseTemporaryDataFolder();
    MainWindowFixture fixture;
    fixture.project.setSMTPHost(QStringLiteral("smtp.shop.example"));
    frmMain& window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Counts the projectChanged emissions across both passes of the loop.
    QSignalSpy changed(&window, &frmMain::projectChanged);

    // Esc first, then a save: only the save is a change of the project, one that may ask the keychain.
    for (const bool save : {false, true}) {
        QString seenTitle;
        QString seenServer;
        QString seenFocus; // the dialog is gone once the watch reports: keep the name, not the widget
        bool windowModal = false;
        int dialogsWhenAskedAgain = 0;
        // The watch's callback runs while the dialog is open, so everything is read and acted on
        // from inside it.
        DialogWatch watch(DialogWatch::ofType<frmSMTPConfig>(), [&](QWidget* dialog) {
            seenTitle = dialog->windowTitle();
            seenServer = dialog->findChild<QLineEdit*>(QStringLiteral("txtSMTPServer"))->text();
            seenFocus = dialog->focusWidget() != nullptr ? dialog->focusWidget()->objectName() : QString();
            windowModal = dialog->windowModality() == Qt::WindowModal;
            // Triggering the entry again while the dialog is open must not open a second one; the
            // count taken next checks that.
            window.menus().mnuSMTPConfig->trigger();
            dialogsWhenAskedAgain = int(window.findChildren<frmSMTPConfig*>().size());
            if (save) {
                // Only name and address are typed. The server comes from the project and the port
                // from the new-project value of 25, so every check passes.
                dialog->findChild<QLineEdit*>(QStringLiteral("txtEmailName"))->setText(QStringLiteral("Shop"));
                dialog->findChild<QLineEdit*>(QStringLiteral("txtEmailAddress"))
                    ->setText(QStringLiteral("owner@shop.example"));
                dialog->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        // Ctrl+S, as the menu shows it; the command returns while the dialog is open.
        QCOMPARE(window.menus().mnuSMTPConfig->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        window.menus().mnuSMTPConfig->trigger();
        // Returns once the watched dialog has been seen and handled by the callback.
        QVERIFY(watch.wait());
        QCOMPARE(seenTitle, QStringLiteral("SMTP Mail Configuration"));
        QCOMPARE(seenServer, QStringLiteral("smtp.shop.example"));
        // The dialog opens with the focus in its first box.
        QCOMPARE(seenFocus, QStringLiteral("txtEmailName"));
        QVERIFY(windowModal);
        QCOMPARE(dialogsWhenAskedAgain, 1);
        QVERIFY(fixture.prompts.messages().isEmpty());
        // The spy counts across passes: after the Escape pass it is 0, after the save pass 1.
        QCOMPARE(changed.count(), save ? 1 : 0);
        // Gone once closed.
        QTRY_COMPARE(window.findChildren<frmSMTPConfig*>().size(), 0);
    }
    // The single emission, from the save, carried true as its first argument.
    QCOMPARE(changed.first().first().toBool(), true);
    // The typed name and address are stored joined as one sender line.
    QCOMPARE(fixture.project.SMTPBody(), QStringLiteral("Shop <owner@shop.example>"));
}

QTEST_MAIN(SmtpConfigDialog)
#include "tst_smtp_config_dialog.moc"
