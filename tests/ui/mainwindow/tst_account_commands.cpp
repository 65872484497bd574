/*
 * Tests the main window's account commands (add, edit, delete and view), run from the menus, their
 * shortcuts and a row's context menu, against a MainWindowFixture whose prompts are scripted. The
 * helpers read the sales list's rows (the nick in column 1, the account's 1-based position as row
 * data) and the project's accounts in position order, so each test can check that model and list
 * agree. RunWithModalHandler runs a command and passes each dialog or menu it opens to a handler,
 * which fills in and saves an account editor or closes anything else. The commands find their
 * account through the position stored in the selected row, which the removal, edit and
 * gone-account tests check.
 */
#include "DialogWatch.h"
#include "MainWindowFixture.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "ui/dialogs/frmAccount.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Column 1 of each row holds the account's nick.
QStringList RowNicks(const SalesList& list)
{
    QStringList nicks;
    for (int row = 0; row < list.RowCount(); ++row) {
        nicks << list.CellText(row, 1);
    }
    return nicks;
}

// Each row's data is its account's position in the project, renumbered from 1 when the list is
// rebuilt.
QList<int> RowData(const SalesList& list)
{
    QList<int> data;
    for (int row = 0; row < list.RowCount(); ++row) {
        data << list.RowData(row);
    }
    return data;
}

// Accounts are numbered from 1, so the loop runs from 1 through Count inclusive.
QStringList Nicks(const TallivoxProject& project)
{
    QStringList nicks;
    for (int position = 1; position <= project.Accounts().Count(); ++position) {
        nicks << project.Accounts().Items(position)->AccountNick();
    }
    return nicks;
}

// Runs `command`, which may open a dialog (it shows before the command returns) or a pop-up menu (which waits in
// the command until it closes); `handle` gets each one that opens and closes it. Gives how many opened and were
// closed by `handle`, or -1 when one had to be closed for it.
int RunWithModalHandler(const std::function<void()>& command, const std::function<void(QWidget*)>& handle)
{
    const auto isDialogOrMenu = [](QWidget* window) {
        return qobject_cast<QDialog*>(window) != nullptr || qobject_cast<QMenu*>(window) != nullptr;
    };
    // The watch is in place before the command runs, so a modal dialog that runs its own loop
    // inside the command is still given to handle.
    DialogWatch watch(isDialogOrMenu, handle);
    command();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const int open = int(std::count_if(windows.cbegin(), windows.cend(), [&isDialogOrMenu](QWidget* window) {
        return window->isVisible() && isDialogOrMenu(window);
    }));
    // The windows the watch closed while the command ran plus those still visible after it are all
    // the ones that must be seen closed.
    const int expected = watch.closedByActs() + open;
    // When nothing opened, the count is given at once without waiting.
    if (expected == 0) {
        return 0;
    }
    return watch.wait(expected) ? watch.seen() : -1;
}

} // namespace

class AccountCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void editDeleteAndViewDoNothingWithoutASelectedRow_data();
    void editDeleteAndViewDoNothingWithoutASelectedRow();
    void removalQuestionKeepsTheAccountUnlessYes_data();
    void removalQuestionKeepsTheAccountUnlessYes();
    void removingTheOnlyAccountEmptiesTheList();
    void removingTheSecondOfThreeRenumbersTheRows();
    void addOpensAnEmptyEditorAndItsSaveRebuildsTheList();
    void editOpensTheAccountOfTheSelectedRowsPosition();
    void editDoesNothingForARowWhoseAccountHasGone();
    void rowMenuOffersEditDeleteAndViewForThatRow();
};

void AccountCommandsTest::initTestCase()
{
    // The locale is fixed so the texts compared below do not depend on the machine running the
    // tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void AccountCommandsTest::editDeleteAndViewDoNothingWithoutASelectedRow_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::newRow("empty list") << QStringList{};
    QTest::newRow("rows, none selected") << QStringList{"One", "Two"};
}

void AccountCommandsTest::editDeleteAndViewDoNothingWithoutASelectedRow()
{
    QFETCH(QStringList, accounts);
    MainWindowFixture f;
    for (const QString& nick : accounts) {
        f.addAccount(nick);
    }
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Load may leave a row selected; clearing it puts every row-bound command into its
    // nothing-to-act-on state.
    window.lstSales()->clearSelection();
    // Disabled in the menus, as Qt's programs show a command that has nothing to act on.
    const MainMenus& menus = window.menus();
    for (const QAction* command : {menus.mnuEditAccount, menus.mnuDeleteAccount, menus.mnuViewAccount}) {
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    }

    // The handler closes anything that opens, so a command that wrongly opened a dialog shows up
    // as a count above 0 instead of blocking the test.
    const int opened = RunWithModalHandler(
        [&window] {
            window.menus().mnuEditAccount->trigger();
            window.menus().mnuDeleteAccount->trigger();
            window.menus().mnuViewAccount->trigger();
            // Their shortcuts do nothing either.
            for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_V}) {
                QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
            }
        },
        [](QWidget* shown) { shown->close(); });
    QCOMPARE(opened, 0);
    QVERIFY(f.prompts.messages().isEmpty());
    QCOMPARE(Nicks(f.project), accounts);
}

void AccountCommandsTest::removalQuestionKeepsTheAccountUnlessYes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("No") << "no" << QStringList{"One", "Two"};
    // This row scripts no answer, so the box takes its default button, which is checked below to
    // be No, and the account is kept.
    QTest::newRow("Enter at once: the default button") << "default" << QStringList{"One", "Two"};
    QTest::newRow("Yes") << "yes" << QStringList{"Two"};
}

void AccountCommandsTest::removalQuestionKeepsTheAccountUnlessYes()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, left);
    MainWindowFixture f;
    f.addAccount(QStringLiteral("One"));
    f.addAccount(QStringLiteral("Two"));
    frmMain& window = f.window();
    window.Load();
    // Row 0 is "One", so a Yes leaves only "Two".
    window.lstSales()->SelectRow(0);
    if (answer == QLatin1String("no")) {
        f.prompts.answerNextMessage(Prompts::Answer::No);
    } else if (answer == QLatin1String("yes")) {
        f.prompts.answerNextMessage(Prompts::Answer::Yes);
    }
    window.menus().mnuDeleteAccount->trigger();

    QCOMPARE(f.prompts.messages().size(), 1);
    const Prompts::Message& box = f.prompts.messages().first();
    QCOMPARE(box.text, QStringLiteral("Are you sure you want to remove this account?"));
    QCOMPARE(box.title, QStringLiteral("Remove Account?"));
    QCOMPARE(box.icon, Prompts::Icon::Question);
    QCOMPARE(box.buttons, Prompts::Buttons::YesNo);
    QCOMPARE(box.defaultButton, Prompts::Answer::No);
    QCOMPARE(Nicks(f.project), left);
    QCOMPARE(RowNicks(*window.lstSales()), left);
}

void AccountCommandsTest::removingTheOnlyAccountEmptiesTheList()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Only"));
    frmMain& window = f.window();
    window.Load();
    window.lstSales()->SelectRow(0);
    f.prompts.answerNextMessage(Prompts::Answer::Yes);
    window.menus().mnuDeleteAccount->trigger();

    QCOMPARE(f.project.Accounts().Count(), 0);
    QCOMPARE(window.lstSales()->RowCount(), 0);
    // With no accounts left, the totals label shows no count.
    QCOMPARE(window.totals()->lblAccounts()->text(), QStringLiteral("All Accounts"));
}

void AccountCommandsTest::removingTheSecondOfThreeRenumbersTheRows()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("First"));
    f.addAccount(QStringLiteral("Second"));
    f.addAccount(QStringLiteral("Third"));
    frmMain& window = f.window();
    window.Load();
    window.lstSales()->SelectRow(1);
    f.prompts.answerNextMessage(Prompts::Answer::Yes);
    window.menus().mnuDeleteAccount->trigger();

    QCOMPARE(Nicks(f.project), (QStringList{"First", "Third"}));
    QCOMPARE(RowNicks(*window.lstSales()), (QStringList{"First", "Third"}));
    // After the removal, the former third account sits at position 2, and the rebuilt list's row
    // data follows.
    QCOMPARE(RowData(*window.lstSales()), (QList<int>{1, 2}));
    QCOMPARE(window.totals()->lblAccounts()->text(), QStringLiteral("All 2 Accounts"));
    // The commands act on the stored position: the former third is now the one at position 2.
    window.lstSales()->SelectRow(1);
    f.prompts.answerNextMessage(Prompts::Answer::Yes);
    window.menus().mnuDeleteAccount->trigger();
    QCOMPARE(Nicks(f.project), QStringList{"First"});
}

void AccountCommandsTest::addOpensAnEmptyEditorAndItsSaveRebuildsTheList()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Existing"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString caption;
    qint32 editID = -1;
    // The handler closes anything that is not an account editor, so only the editor is filled in
    // and saved.
    const int opened = RunWithModalHandler([&window] { window.menus().mnuAddAccount->trigger(); },
                                           [&caption, &editID](QWidget* shown) {
                                               auto* editor = qobject_cast<frmAccount*>(shown);
                                               if (editor == nullptr) {
                                                   shown->close();
                                                   return;
                                               }
                                               caption = editor->windowTitle();
                                               // An EditID of 0 marks the editor as one for a new
                                               // account; the edit test shows an existing account
                                               // opening with its position.
                                               editID = editor->EditID();
                                               const auto box = [editor](const char* name) {
                                                   return editor->findChild<QLineEdit*>(QLatin1String(name));
                                               };
                                               box("txtAccountNick")->setText(QStringLiteral("Added"));
                                               box("txtLogin")->setText(QStringLiteral("added-login"));
                                               box("txtPW")->setText(QStringLiteral("added-pw"));
                                               // Alt+S saves the editor; the new account is
                                               // appended at position 2 and the list is rebuilt
                                               // with it.
                                               QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
                                           });
    QCOMPARE(opened, 1);
    QCOMPARE(editID, 0);
    QCOMPARE(caption, QStringLiteral("ClickBank Account Details - New Account"));
    QCOMPARE(Nicks(f.project), (QStringList{"Existing", "Added"}));
    QCOMPARE(RowNicks(*window.lstSales()), (QStringList{"Existing", "Added"}));
    QCOMPARE(RowData(*window.lstSales()), (QList<int>{1, 2}));
}

void AccountCommandsTest::editOpensTheAccountOfTheSelectedRowsPosition()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("First"));
    f.addAccount(QStringLiteral("Second"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Row 1 holds position 2, so the editor must open with EditID 2.
    window.lstSales()->SelectRow(1);

    qint32 editID = -1;
    const int opened = RunWithModalHandler(
        [&window] { window.menus().mnuEditAccount->trigger(); },
        [&editID](QWidget* shown) {
            auto* editor = qobject_cast<frmAccount*>(shown);
            if (editor == nullptr) {
                shown->close();
                return;
            }
            editID = editor->EditID();
            editor->findChild<QLineEdit*>(QStringLiteral("txtAccountNick"))->setText(QStringLiteral("Renamed"));
            QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
        });
    QCOMPARE(opened, 1);
    QCOMPARE(editID, 2);
    QCOMPARE(Nicks(f.project), (QStringList{"First", "Renamed"}));
    QCOMPARE(RowNicks(*window.lstSales()), (QStringList{"First", "Renamed"}));
}

void AccountCommandsTest::editDoesNothingForARowWhoseAccountHasGone()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("First"));
    f.addAccount(QStringLiteral("Second"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The row still carries position 2, at which no account stands any more.
    f.project.Accounts().Remove(2);
    window.lstSales()->SelectRow(1);

    // With no account at position 2, the edit command must open no editor and show no message.
    const int opened = RunWithModalHandler([&window] { window.menus().mnuEditAccount->trigger(); },
                                           [](QWidget* shown) { shown->close(); });
    QCOMPARE(opened, 0);
    QVERIFY(f.prompts.messages().isEmpty());
    QCOMPARE(Nicks(f.project), QStringList{"First"});
}

void AccountCommandsTest::rowMenuOffersEditDeleteAndViewForThatRow()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("First"));
    f.addAccount(QStringLiteral("Second"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SalesList* list = window.lstSales();
    list->clearSelection();

    // The right button on the second row: the menu opens there, without a loop of its own.
    const QPoint onSecondRow = list->visualRect(list->sales().index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onSecondRow, list->viewport()->mapToGlobal(onSecondRow));
    QApplication::sendEvent(list->viewport(), &click);
    // Because the menu runs no loop of its own, it is already the active pop-up right after
    // sendEvent returns.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList offered;
    for (QAction* entry : menu->actions()) {
        offered << entry->text();
        QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
    }
    QCOMPARE(offered, (QStringList{"&Edit Account", "&Delete Account", "View Account"}));
    // The first two entries are the main menu's own QAction objects, so they share its enabled
    // state and its handlers.
    QCOMPARE(menu->actions().value(0), window.menus().mnuEditAccount);
    QCOMPARE(menu->actions().value(1), window.menus().mnuDeleteAccount);
    // Its View entry is the hidden command's.
    QSignalSpy viewed(window.menus().mnuViewAccount, &QAction::triggered);
    // Triggering the third entry fires mnuViewAccount exactly once.
    menu->actions().value(2)->trigger();
    QCOMPARE(viewed.size(), 1);
    menu->close();

    // The row under the pointer became the selected one, so the entries act on it.
    QCOMPARE(list->SelectedRow(), 1);
    f.prompts.answerNextMessage(Prompts::Answer::Yes);
    window.menus().mnuDeleteAccount->trigger();
    QCOMPARE(Nicks(f.project), QStringList{"First"});

    // Outside every row there is no menu.
    const QPoint below(5, list->viewport()->height() - 5);
    QContextMenuEvent outside(QContextMenuEvent::Mouse, below, list->viewport()->mapToGlobal(below));
    QApplication::sendEvent(list->viewport(), &outside);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

QTEST_MAIN(AccountCommandsTest)
#include "tst_account_commands.moc"
