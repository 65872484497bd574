// Every row of the sales list can be reached and acted on without a mouse, and a first start says how to begin.

#include "MainWindowFixture.h"

#include "ui/mainwindow/SalesList.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHint = QStringLiteral("No accounts yet. Add one with Accounts > Add Account (Ctrl+A).");

// Lists the text of each action in menu order. QMenu::actions() also returns separator actions, so
// a comparison fails if any entry, separator or not, is added, removed, renamed or moved.
QStringList Offered(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* entry : menu.actions()) {
        entries << entry->text();
    }
    return entries;
}

} // namespace

// Tests that each row of the sales list can be reached by keys and by double click, and tests the
// first-start hint; each slot builds its own window, so no focus or selection passes from one test
// to the next.
class SalesListKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theListTakesTheFocusOnItsFirstRow();
    void tabIntoTheListSelectsTheFirstRowWhenNoneIs();
    void keysSelectEveryRow_data();
    void keysSelectEveryRow();
    void menuKeyOffersTheRowsCommands_data();
    void menuKeyOffersTheRowsCommands();
    void doubleClickOnARowViewsItsAccount();
    void emptyListSaysHowToBegin_data();
    void emptyListSaysHowToBegin();

private:
    // A window with three accounts, shown and active.
    struct Shown {
        Shown();
        // f is declared before window and list, so it is built first; window's initialiser calls
        // f.window(), which needs f to exist already.
        MainWindowFixture f;
        frmMain& window;
        // Stays null until the constructor has run Load(), and is then taken from lstSales().
        SalesList* list;
    };
};

SalesListKeyboard::Shown::Shown() : f(), window(f.window()), list(nullptr)
{
    // These three accounts give every test in this class the rows 0, 1 and 2, in this order.
    for (const char* nick : {"First", "Second", "Third"}) {
        f.addAccount(QString::fromLatin1(nick));
    }
    // Load() comes after every addAccount, so all three are listed; emptyListSaysHowToBegin adds
    // an account after Load() and has to call PopulateAccounts() to show it.
    window.Load();
    list = window.lstSales();
    window.show();
    // The window is activated here so that the tests' qWaitForWindowActive can succeed and the
    // list can hold keyboard focus.
    window.activateWindow();
}

void SalesListKeyboard::initTestCase()
{
    // The default locale is set once for the run, before any window is built, so times in the
    // window use a 12-hour clock.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void SalesListKeyboard::theListTakesTheFocusOnItsFirstRow()
{
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    // QTRY_COMPARE polls because focus may arrive only after queued events have run; row 0 being
    // selected without any click is the point of the test.
    QTRY_COMPARE(QApplication::focusWidget(), s.list);
    QCOMPARE(s.list->SelectedRow(), 0);
    // The commands on the selection are offered at once.
    QVERIFY(s.window.menus().mnuEditAccount->isEnabled());
    QVERIFY(s.window.menus().mnuDeleteAccount->isEnabled());
}

// Clearing the selection and the focus first disables Edit Account. When the command is enabled
// again after a Tab focus, the list must have chosen row 0 itself; the second half checks that an
// existing choice, row 2, is kept rather than reset to 0.
void SalesListKeyboard::tabIntoTheListSelectsTheFirstRowWhenNoneIs()
{
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    s.list->clearSelection();
    s.list->clearFocus();
    QVERIFY(!s.window.menus().mnuEditAccount->isEnabled());
    s.list->setFocus(Qt::TabFocusReason);
    QCOMPARE(s.list->SelectedRow(), 0);
    QVERIFY(s.window.menus().mnuEditAccount->isEnabled());

    // A row chosen before stays chosen when the list comes back into focus.
    s.list->SelectRow(2);
    s.list->clearFocus();
    s.list->setFocus(Qt::TabFocusReason);
    QCOMPARE(s.list->SelectedRow(), 2);
}

// The keys are stored as int and turned back into Qt::Key by the test. The last two cases check
// that Up and Down stop at the ends (0 and 2) instead of wrapping round or losing the selection.
void SalesListKeyboard::keysSelectEveryRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Home from the last row") << 2 << int(Qt::Key_Home) << 0;
    QTest::newRow("End from the first row") << 0 << int(Qt::Key_End) << 2;
    QTest::newRow("Down from the first row") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Up to the first row") << 1 << int(Qt::Key_Up) << 0;
    QTest::newRow("Up on the first row") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("Down on the last row") << 2 << int(Qt::Key_Down) << 2;
}

void SalesListKeyboard::keysSelectEveryRow()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    // The key click is sent to the list, so focus must have settled there before the starting row
    // is selected.
    QTRY_COMPARE(QApplication::focusWidget(), s.list);
    s.list->SelectRow(from);
    QTest::keyClick(s.list, Qt::Key(key));
    QCOMPARE(s.list->SelectedRow(), to);
}

// Both keyboard ways of asking for a context menu go through the same checks.
void SalesListKeyboard::menuKeyOffersTheRowsCommands_data()
{
    QTest::addColumn<bool>("shiftF10");
    QTest::newRow("Menu key") << false;
    QTest::newRow("Shift+F10") << true;
}

void SalesListKeyboard::menuKeyOffersTheRowsCommands()
{
    QFETCH(bool, shiftF10);
    Shown s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    QTRY_COMPARE(QApplication::focusWidget(), s.list);
    // Down moves the selection from row 0 to row 1, so the menu must then belong to row 1 and not
    // to the row that took focus first.
    QTest::keyClick(s.list, Qt::Key_Down);
    if (shiftF10) {
        QTest::keyClick(s.list, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the window system sends for the Menu key: the place is the list's business.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), s.list->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(s.list, &menuKey);
    }
    // activePopupWidget() is non-null only while a popup is open, so a null here means no menu
    // appeared.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(Offered(*menu), (QStringList{"&Edit Account", "&Delete Account", "View Account"}));
    // It opens at the selected row, which the commands act on.
    const QRect row = s.list->visualRect(s.list->sales().index(1, 0));
    // visualRect is in viewport coordinates, so it is mapped from the viewport and not from the
    // list. The menu's top must lie within 1 pixel of row 1's bottom edge on screen.
    QVERIFY(qAbs(menu->pos().y() - s.list->viewport()->mapToGlobal(row.bottomLeft()).y()) <= 1);
    QCOMPARE(s.list->SelectedRow(), 1);
    // The popup is closed here so that it is not left open when the window is destroyed.
    menu->close();
}

void SalesListKeyboard::doubleClickOnARowViewsItsAccount()
{
    // A viewer that is not there says so: the proof that the view command ran, without starting a browser.
    QTemporaryDir empty;
    // Only viewerProgram differs from the default setup. It points into an empty temporary folder,
    // so no such program exists there.
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.viewerProgram = QDir(empty.path()).filePath(QStringLiteral("tallivox-viewer"));
    MainWindowFixture f(setup);
    f.addAccount(QStringLiteral("First"));
    f.addAccount(QStringLiteral("Second"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SalesList* list = window.lstSales();
    list->clearSelection();

    // Takes the centre of column 1 of row 1 in viewport coordinates, which is the space that mouse
    // events sent to the viewport use.
    const QPoint onSecondRow = list->visualRect(list->sales().index(1, 1)).center();
    // As the window system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onSecondRow);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onSecondRow);
    QCOMPARE(list->SelectedRow(), 1);
    // Exactly one message after a click followed by a double click shows that the single click
    // viewed nothing.
    QCOMPARE(f.prompts.messages().size(), 1);
    QVERIFY(f.prompts.messages().first().text.contains(QStringLiteral("account viewer is not installed")));

    // Below the rows nothing is viewed.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
    // Five pixels above the viewport's bottom edge, with two rows, is empty space, so the count
    // must stay at 1.
    QCOMPARE(f.prompts.messages().size(), 1);
}

void SalesListKeyboard::emptyListSaysHowToBegin_data()
{
    QTest::addColumn<bool>("hint");
    QTest::newRow("first start") << true;
    QTest::newRow("demo") << false;
}

void SalesListKeyboard::emptyListSaysHowToBegin()
{
    QFETCH(bool, hint);
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.emptyListHint = hint;
    MainWindowFixture f(setup);
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SalesList* list = window.lstSales();
    // With the hint switched on the text must match kHint exactly; with it off the hint is an
    // empty string.
    QCOMPARE(list->emptyHint(), hint ? kHint : QString());

    // The hint shows in the empty area, and goes with the first row.
    const auto inked = [list] {
        const QImage area = list->viewport()->grab().toImage();
        const QRgb background = area.pixel(1, 1);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                if (area.pixel(x, y) != background) {
                    return true;
                }
            }
        }
        return false;
    };
    QCOMPARE(inked(), hint);
    if (hint) {
        // The whole window is saved into the build folder as a picture for a person to look at;
        // only the success of the save is checked.
        const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("first-start.png"));
        QVERIFY(window.grab().save(file));
        qInfo("first start rendered to %s", qPrintable(file));
    }
    f.addAccount(QStringLiteral("First"));
    window.PopulateAccounts();
    // The selection is cleared so that no highlight colour changes the picture taken next.
    list->clearSelection();
    const QImage withRow = list->viewport()->grab().toImage();
    // The checked area starts 4 pixels below row 0's bottom edge and runs to the viewport's foot.
    // For example, a row bottom of 20 in a 200-pixel viewport gives y = 24 and height 176. Every
    // pixel there must equal its top-left pixel, so no hint text is left once a row exists.
    const QRect below(0, list->visualRect(list->sales().index(0, 0)).bottom() + 4, withRow.width(),
                      withRow.height() - list->visualRect(list->sales().index(0, 0)).bottom() - 4);
    const QImage rest = withRow.copy(below);
    for (int y = 0; y < rest.height(); ++y) {
        for (int x = 0; x < rest.width(); ++x) {
            QCOMPARE(rest.pixel(x, y), rest.pixel(0, 0));
        }
    }
}

QTEST_MAIN(SalesListKeyboard)
#include "tst_sales_list_keyboard.moc"
