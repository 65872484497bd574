/*
 * Checks frmMain as the user first meets it: fixed geometry and colours, menu entries and their
 * ticks, totals and list texts that fit, brand-driven icons and tools menu, the first refresh
 * started by Load, the interval prompt, the notice line and the start-with-the-desktop entry. Each
 * test builds a MainWindowFixture, adjusts the project, brand or ProgramSetup before calling
 * f.window() and Load, and then reads the widgets back. Prompts are answered ahead of time through
 * f.prompts, and what was asked is read back from it afterwards. Account pages are answered with
 * completeAccountPage, and f.wbStats records the navigations a refresh makes.
 */
#include "MainWindowFixture.h"

#include "app/CommandLine.h"
#include "app/ProgramSetup.h"

#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "monitor/RefreshCycle.h"
#include "platform/system/XdgAutostart.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One menu bar entry as compared: the menu's title, the entry's caption, its shortcut and whether
// it is shown; visible defaults to true, so the expected list only spells out the hidden ones.
struct MenuEntry {
    QString menu;
    QString caption;
    QKeySequence shortcut;
    bool visible = true;
};

// The menu bar as the user meets it: every entry (separators as "-") of every menu, hidden ones included.
QList<MenuEntry> MenuEntries(QMenuBar* menuBar)
{
    // Hidden menus are skipped as a whole, so the tools menu drops out when the brand hides it,
    // while hidden entries in shown menus are still listed with visible false.
    QList<MenuEntry> entries;
    for (QAction* menuAction : menuBar->actions()) {
        QMenu* menu = menuAction->menu();
        if (menu == nullptr || !menuAction->isVisible()) {
            continue;
        }
        for (QAction* entry : menu->actions()) {
            entries.append({menuAction->text(), entry->isSeparator() ? QStringLiteral("-") : entry->text(),
                            entry->shortcut(), entry->isVisible()});
        }
    }
    return entries;
}

} // namespace

class MainWindowSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void makeUpFollowsTheDesign();
    void startWithTheDesktopShowsAndSwitchesTheAutostartEntry();
    void menuBarHoldsEveryEntryOfTheDesign();
    void totalsShowTheirTextsWhole_data();
    void totalsShowTheirTextsWhole();
    void listShowsItsLongestCellWhole();
    void settingsShowAsTickMarksAndCaption_data();
    void settingsShowAsTickMarksAndCaption();
    void thirdColumnReadsHourlyRateWhateverTheListShows();
    void iconsAreLoadedByContentFromTheScratchFile();
    void toolsMenuFollowsTheBrand_data();
    void toolsMenuFollowsTheBrand();
    void setUpFillsTheListAndStartsARefresh();
    void withoutAccountsTheFirstRefreshEndsAtOnce();
    void togglesFlipTheirSettingAndBackAgain_data();
    void togglesFlipTheirSettingAndBackAgain();
    void intervalAnswers_data();
    void intervalAnswers();
    void noticeLineShowsOnlyWhileItHasText();
    void noticeLineNamesTheAccountsWaitingForTheKeychain();
};

void MainWindowSetup::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

// The window is shown so that frame geometry and centring can be measured.
void MainWindowSetup::makeUpFollowsTheDesign()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Equal minimum and maximum size means the window cannot be resized, which matches there being
    // no maximize button.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(238, 238, 238));
    // Sizes and positions are exact pixels of the central widget.
    QCOMPARE(window.centralWidget()->size(), QSize(594, 322));
    QCOMPARE(window.lstSales()->geometry(), QRect(9, 8, 577, 239));
    QCOMPARE(window.totals()->geometry(), QRect(9, 246, 577, 21));
    QCOMPARE(window.totals()->palette().color(QPalette::Window), QColor(0, 128, 0));

    const QList<QLabel*> totals = {window.totals()->lblAccounts(), window.totals()->lblTotalSales(),
                                   window.totals()->lblTotalHourly(), window.totals()->lblTotalPeriod()};
    for (QLabel* label : totals) {
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    QCOMPARE(window.totals()->lblAccounts()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(window.totals()->lblTotalSales()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    auto* brandLine = window.findChild<QLabel*>(QStringLiteral("lblBrand"));
    auto* brandLine2 = window.findChild<QLabel*>(QStringLiteral("lblBrand2"));
    QVERIFY(brandLine && brandLine2);
    QCOMPARE(brandLine->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(brandLine2->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(brandLine2->text(),
             QStringLiteral("Limited Time Introductory Offer!  Available ONLY for the first 100 savvy marketers."));

    // The hidden parts are not widgets the user could come across.
    for (const char* hidden : {"wbStats", "wbUpdate", "wbAd", "picAd", "picNorm", "picCash"}) {
        // The parts are not merely hidden: findChild finds no widget of those names at all.
        QVERIFY2(window.findChild<QWidget*>(QLatin1String(hidden)) == nullptr, hidden);
    }
    // Centred on the screen.
    const QPoint offset = window.frameGeometry().center() - window.screen()->availableGeometry().center();
    // The window's centre may lie up to 2 pixels from the centre of the available screen area, to
    // allow for rounding.
    QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// The centre is the design's left edge plus half its width, using integer halves: 4800 + 1575 / 2
// = 4800 + 787 = 5587 twips for the hourly total.
void MainWindowSetup::totalsShowTheirTextsWhole_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("designCentre"); // in twips, from the client area's left
    // "Refresh Required..." is the hourly total's text until the first reading, so it must fit as
    // well as the widest amount.
    QTest::newRow("hourly before the first reading") << "lblTotalHourly"
                                                     << "Refresh Required..." << 4800 + 1575 / 2;
    QTest::newRow("hourly, largest") << "lblTotalHourly"
                                     << "$99,999.99" << 4800 + 1575 / 2;
    QTest::newRow("today, largest") << "lblTotalSales"
                                    << "$999,999,999.99" << 2520 + 2055 / 2;
    QTest::newRow("pay period, largest") << "lblTotalPeriod"
                                         << "$999,999,999.99" << 6600 + 2055 / 2;
    QTest::newRow("many accounts") << "lblAccounts"
                                   << "All 999 Accounts" << 210 + 2175 / 2;
}

void MainWindowSetup::totalsShowTheirTextsWhole()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, designCentre);
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    auto* caption = window.totals()->findChild<QLabel*>(label);
    QVERIFY(caption);
    // The totals use the program font at 9.75 points, bold.
    QCOMPARE(caption->font(), ProgramFont(9.75, true));
    const int needed = caption->fontMetrics().horizontalAdvance(text);
    // The width is the label's whole width, not its contents rectangle as in the picture test.
    QVERIFY2(needed <= caption->width(),
             qPrintable(QStringLiteral("%1 px in %2 px").arg(needed).arg(caption->width())));
    // The amounts stay centred where the design put them.
    if (label != QLatin1String("lblAccounts")) {
        const int centre = caption->mapTo(window.centralWidget(), caption->rect().center()).x();
        // Twips turns the design centre into pixels, and the label's centre may differ from it by
        // at most one pixel.
        QVERIFY2(qAbs(centre - Twips(designCentre)) <= 1, qPrintable(QString::number(centre)));
    }
}

void MainWindowSetup::listShowsItsLongestCellWhole()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("One"));
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SalesList* list = window.lstSales();
    // Before any reading the third column shows "Refresh Required...", which is its longest text.
    QCOMPARE(list->CellText(0, 3), QStringLiteral("Refresh Required..."));
    // One focus-frame margin plus a pixel on each side of the text, as the cell's drawing space.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int needed = list->fontMetrics().horizontalAdvance(list->CellText(0, 3)) + margins;
    // columnWidth counts from 0, so 2 is the third column.
    QVERIFY2(needed <= list->columnWidth(2),
             qPrintable(QStringLiteral("%1 px in %2 px").arg(needed).arg(list->columnWidth(2))));
}

void MainWindowSetup::menuBarHoldsEveryEntryOfTheDesign()
{
    MainWindowFixture f;
    // An empty master caption hides the tools menu, so MenuEntries leaves it out and the list
    // below has no tools entries.
    f.brand.setMasterMenuCaption(QString());
    frmMain& window = f.window();
    window.Load();

    // The entries in order; the View Account Summary entry, its separator and User's Guide are
    // present but hidden.
    const QList<MenuEntry> expected = {
        {"&File", "E&xit", Qt::CTRL | Qt::Key_X},
        {"&Accounts", "&Refresh Now", Qt::Key_F5},
        {"&Accounts", "-", {}},
        {"&Accounts", "&Add Account", Qt::CTRL | Qt::Key_A},
        {"&Accounts", "&Edit Account", Qt::CTRL | Qt::Key_E},
        {"&Accounts", "Add &From API Key...", {}},
        {"&Accounts", "-", {}},
        {"&Accounts", "&Delete Account", Qt::CTRL | Qt::Key_D},
        {"&Accounts", "-", {}, false},
        {"&Accounts", "View Account Summary", Qt::CTRL | Qt::Key_V, false},
        {"&Accounts", "-", {}},
        {"&Accounts", "Sales &History", Qt::CTRL | Qt::Key_H},
        {"&Options", "&Minimize To Tray", Qt::CTRL | Qt::Key_M},
        {"&Options", "&Play Notification Sound", Qt::CTRL | Qt::Key_P},
        {"&Options", "Show Desktop Notifications", {}},
        {"&Options", "&Notifications...", {}},
        {"&Options", "-", {}},
        {"&Options", "Enable Email Notifications", Qt::CTRL | Qt::Key_N},
        {"&Options", "Refresh Interval (30 min.)", Qt::CTRL | Qt::Key_I},
        {"&Options", "-", {}},
        {"&Options", "SMTP Mail Configuration", Qt::CTRL | Qt::Key_S},
        {"&Options", "-", {}},
        {"&Options", "Check for Software Update", Qt::CTRL | Qt::Key_U},
        {"&Options", "Check for Updates at Startup", {}},
        {"&Options", "-", {}},
        {"&Options", "Start With The Desktop", {}},
        {"&Help", "User's Guide", Qt::Key_F1, false},
        {"&Help", "Bug Report/Suggestion Box", Qt::Key_F2},
        {"&Help", "-", {}},
        {"&Help", "&About", Qt::Key_F11},
        {"&Help", "-", {}},
        {"&Help", "&Brand This Software", Qt::Key_F12},
    };
    const QList<MenuEntry> shown = MenuEntries(window.menuBar());
    // The sizes are compared first so that the loop cannot index past the end of either list.
    QCOMPARE(shown.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString where = QStringLiteral("entry %1: %2").arg(i).arg(expected[i].caption);
        QVERIFY2(shown[i].menu == expected[i].menu, qPrintable(where));
        QVERIFY2(shown[i].caption == expected[i].caption, qPrintable(where + QStringLiteral(" / ") + shown[i].caption));
        QVERIFY2(shown[i].shortcut == expected[i].shortcut, qPrintable(where));
        QVERIFY2(shown[i].visible == expected[i].visible, qPrintable(where));
    }
}

void MainWindowSetup::settingsShowAsTickMarksAndCaption_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("flipBooleans");
    QTest::addColumn<QString>("caption");
    // A new project's interval is 30, and its caption shows it in minutes.
    QTest::newRow("new project") << 30 << false << "Refresh Interval (30 min.)";
    QTest::newRow("interval 0") << 0 << false << "Refresh Interval (disabled)";
    // A negative interval is shown as disabled, the same as 0.
    QTest::newRow("interval -5") << -5 << false << "Refresh Interval (disabled)";
    // Each of the four settings is set against its default here, and the interval is 300.
    QTest::newRow("every switch the other way") << 300 << true << "Refresh Interval (300 min.)";
}

void MainWindowSetup::settingsShowAsTickMarksAndCaption()
{
    QFETCH(int, interval);
    QFETCH(bool, flipBooleans);
    QFETCH(QString, caption);
    MainWindowFixture f;
    f.project.setCheckInterval(interval);
    if (flipBooleans) {
        f.project.setAutoUpdate(false);
        f.project.setMinimizeToTray(false);
        f.project.setPlaySound(false);
        f.project.setEnableEmail(true);
    }
    frmMain& window = f.window();
    window.Load();
    const MainMenus& menus = window.menus();
    // Each tick follows its project setting, read when Load runs.
    QCOMPARE(menus.mnuAutoUpdate->isChecked(), !flipBooleans);
    QCOMPARE(menus.mnuMinimizeTray->isChecked(), !flipBooleans);
    QCOMPARE(menus.mnuPlaySound->isChecked(), !flipBooleans);
    QCOMPARE(menus.mnuEnableMail->isChecked(), flipBooleans);
    QCOMPARE(menus.mnuInterval->text(), caption);
}

void MainWindowSetup::thirdColumnReadsHourlyRateWhateverTheListShows()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Shop"), 100, 10, 10);
    frmMain& window = f.window();
    // Before Load the third header still reads "Hourly Avg."; Load and PopulateAccounts both set
    // it to "Hourly Rate".
    QCOMPARE(window.lstSales()->HeaderText(3), QStringLiteral("Hourly Avg."));
    window.Load();
    const QStringList headers = {window.lstSales()->HeaderText(1), window.lstSales()->HeaderText(2),
                                 window.lstSales()->HeaderText(3), window.lstSales()->HeaderText(4)};
    QCOMPARE(headers, (QStringList{"Account", "Today's Sales", "Hourly Rate", "Pay Period Sales"}));
    window.PopulateAccounts();
    QCOMPARE(window.lstSales()->HeaderText(3), QStringLiteral("Hourly Rate"));
}

void MainWindowSetup::iconsAreLoadedByContentFromTheScratchFile()
{
    MainWindowFixture f;
    // The fixture's brand comes with a program icon, so the first window has one to load.
    QVERIFY(!f.brand.ProgramIcon().isEmpty());
    frmMain& window = f.window();
    window.Load();
    // Icon files hold several sizes; each is taken.
    QVERIFY(!window.windowIcon().isNull());
    // More than one size is available, so the icon file's several images were all taken.
    QVERIFY(window.windowIcon().availableSizes().size() > 1);

    // The brand's initial one-byte icons are no pictures; the set-up goes on without them.
    MainWindowFixture bare;
    // One zero byte is no picture; both icons are set to it to make loading fail.
    bare.brand.setProgramIcon(QByteArray(1, '\0'));
    bare.brand.setSalesIcon(QByteArray(1, '\0'));
    bare.window().Load();
    QVERIFY(bare.window().windowIcon().isNull());
    // The interval caption is set later in Load, so its text shows Load carried on after the icons
    // failed.
    QCOMPARE(bare.window().menus().mnuInterval->text(), QStringLiteral("Refresh Interval (30 min.)"));
}

void MainWindowSetup::toolsMenuFollowsTheBrand_data()
{
    QTest::addColumn<QString>("masterCaption");
    QTest::addColumn<QStringList>("captions"); // entries 1 to 10
    QTest::addColumn<QStringList>("shown");
    // Only entries 2 and 5 have captions; the other eight are empty and must stay hidden.
    const QStringList twoAndFive = {"", "Keyword Tool", "", "", "Ad &Builder", "", "", "", "", ""};
    // An empty master caption hides the menu even though entries have captions.
    QTest::newRow("empty caption hides the menu") << "" << twoAndFive << QStringList{};
    QTest::newRow("entries 2 and 5") << "Other Tools" << twoAndFive << QStringList{"Keyword Tool", "Ad &Builder"};
    // A caption with all ten entries empty hides the menu as well.
    QTest::newRow("caption without entries") << "Other Tools" << QStringList(10, QString()) << QStringList{};
}

void MainWindowSetup::toolsMenuFollowsTheBrand()
{
    QFETCH(QString, masterCaption);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shown);
    MainWindowFixture f;
    f.brand.setMasterMenuCaption(masterCaption);
    // The brand numbers its entries from 1 to 10; captions holds them from index 0.
    for (int n = 1; n <= 10; ++n) {
        f.brand.setMenuCaption(n, captions[n - 1]);
    }
    frmMain& window = f.window();
    window.Load();
    QMenu* tools = window.menus().mnuCustom;
    // The menu is shown exactly when it has an entry to show.
    QCOMPARE(tools->menuAction()->isVisible(), !shown.isEmpty());
    QStringList visible;
    for (QAction* entry : tools->actions()) {
        if (entry->isVisible()) {
            visible << entry->text();
        }
    }
    QCOMPARE(visible, shown);
    if (!shown.isEmpty()) {
        QCOMPARE(tools->title(), masterCaption);
        // The tools menu stands between Options and Help.
        const QList<QAction*> bar = window.menuBar()->actions();
        // Its index is one less than Help's, so it sits directly before Help.
        QCOMPARE(bar.indexOf(tools->menuAction()), bar.indexOf(window.menus().mnuHelp->menuAction()) - 1);
    }
}

void MainWindowSetup::setUpFillsTheListAndStartsARefresh()
{
    MainWindowFixture f;
    // With a share of 100 the stored figures show as they are: $12.50 today and $250.00 for the
    // pay period.
    f.addAccount(QStringLiteral("First"), 100, 12.5, 250);
    // At a share of 50, the stored $1000.00 pay period shows as $500.00 and the $100.00 today as
    // $50.00.
    f.addAccount(QStringLiteral("Second"), 50, 100, 1000);
    frmMain& window = f.window();
    window.Load();
    QCOMPARE(window.lstSales()->RowCount(), 2);
    QCOMPARE(window.lstSales()->CellText(0, 2), QStringLiteral("$12.50"));
    QCOMPARE(window.lstSales()->CellText(1, 4), QStringLiteral("$500.00"));
    QCOMPARE(window.lstSales()->CellText(1, 3), QStringLiteral("Refresh Required..."));
    QCOMPARE(window.totals()->lblAccounts()->text(), QStringLiteral("All 2 Accounts"));
    // The totals add up the rows: the stored figures, until the accounts are read.
    QCOMPARE(window.totals()->lblTotalSales()->text(), QStringLiteral("$62.50"));
    QCOMPARE(window.totals()->lblTotalHourly()->text(), QStringLiteral("Refresh Required..."));
    QCOMPARE(window.totals()->lblTotalPeriod()->text(), QStringLiteral("$750.00"));
    // The "(Refreshing...)" prefix shows that Load started a refresh, and the single navigation is
    // that refresh's first page.
    QCOMPARE(window.windowTitle(), QStringLiteral("(Refreshing...)  ") + WindowTitle(f.brand));
    QCOMPARE(f.wbStats.navigations().size(), 1);

    // The first account page is read: its row and the totals follow, the second row keeps its stored figures.
    f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$40.00"), QStringLiteral("4:10"));
    QCOMPARE(window.lstSales()->CellText(0, 2), QStringLiteral("$40.00"));
    QCOMPARE(window.lstSales()->CellText(0, 3), QStringLiteral("$10.00"));
    QCOMPARE(window.lstSales()->CellText(1, 3), QStringLiteral("$12.50"));
    // After the first page: $40.00 + $50.00 = $90.00 today, $10.00 + $12.50 = $22.50 hourly and
    // $300.00 + $500.00 = $800.00 for the pay period.
    QCOMPARE(window.totals()->lblTotalSales()->text(), QStringLiteral("$90.00"));
    QCOMPARE(window.totals()->lblTotalHourly()->text(), QStringLiteral("$22.50"));
    QCOMPARE(window.totals()->lblTotalPeriod()->text(), QStringLiteral("$800.00"));
}

void MainWindowSetup::withoutAccountsTheFirstRefreshEndsAtOnce()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    QCOMPARE(window.lstSales()->RowCount(), 0);
    // With no accounts the caption drops the count and reads "All Accounts".
    QCOMPARE(window.totals()->lblAccounts()->text(), QStringLiteral("All Accounts"));
    // No "(Refreshing...)" prefix and no navigation: a refresh with nothing to read ends within
    // Load.
    QCOMPARE(window.windowTitle(), WindowTitle(f.brand));
    QVERIFY(f.wbStats.navigations().isEmpty());
}

void MainWindowSetup::togglesFlipTheirSettingAndBackAgain_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Minimize To Tray") << "mnuMinimizeTray";
    QTest::newRow("Play Notification Sound") << "mnuPlaySound";
    // Show Desktop Notifications has no mnemonic or shortcut, yet it flips its setting like the
    // others.
    QTest::newRow("Show Desktop Notifications") << "mnuShowNotifications";
    QTest::newRow("Enable Email Notifications") << "mnuEnableMail";
    QTest::newRow("Check for Updates at Startup") << "mnuAutoUpdate";
}

void MainWindowSetup::togglesFlipTheirSettingAndBackAgain()
{
    QFETCH(QString, entry);
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    // Maps the action's object name to the project setting it controls; any other name falls
    // through to AutoUpdate, which is where mnuAutoUpdate ends up.
    const auto setting = [&f, &entry] {
        if (entry == QLatin1String("mnuMinimizeTray")) {
            return f.project.MinimizeToTray();
        }
        if (entry == QLatin1String("mnuPlaySound")) {
            return f.project.PlaySound();
        }
        if (entry == QLatin1String("mnuEnableMail")) {
            return f.project.EnableEmail();
        }
        if (entry == QLatin1String("mnuShowNotifications")) {
            return f.project.ShowDesktopNotifications();
        }
        return f.project.AutoUpdate();
    };
    auto* action = window.findChild<QAction*>(entry);
    QVERIFY(action);
    // The starting value is read from the project rather than assumed, since it differs between
    // the entries.
    const bool before = setting();
    QCOMPARE(action->isChecked(), before);
    action->trigger();
    QCOMPARE(setting(), !before);
    QCOMPARE(action->isChecked(), !before);
    // A second trigger must bring back the starting value.
    action->trigger();
    QCOMPARE(setting(), before);
    QCOMPARE(action->isChecked(), before);
    // Toggling shows no message box.
    QVERIFY(f.prompts.messages().isEmpty());
}

void MainWindowSetup::intervalAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("refused");
    const QString unchanged = QStringLiteral("Refresh Interval (30 min.)");
    QTest::newRow("0 disables") << "0" << 0 << "Refresh Interval (disabled)" << false;
    QTest::newRow("300") << "300" << 300 << "Refresh Interval (300 min.)" << false;
    // 5 is accepted, although the refusal message speaks of 10 as the lowest value.
    QTest::newRow("5, under the message's 10") << "5" << 5 << "Refresh Interval (5 min.)" << false;
    QTest::newRow("301") << "301" << 30 << unchanged << true;
    // "0010" is refused although its value is 10: four characters are too many.
    QTest::newRow("four characters") << "0010" << 30 << unchanged << true;
    // 2.5 is rounded half to even, down to 2, whereas 3.5 would go up to 4.
    QTest::newRow("2.5 rounds to even") << "2.5" << 2 << "Refresh Interval (2 min.)" << false;
    QTest::newRow(".5 rounds to 0") << ".5" << 0 << "Refresh Interval (disabled)" << false;
    // A word is refused, and the interval stays 30.
    QTest::newRow("a word") << "ten" << 30 << unchanged << true;
    // An empty answer counts as cancelling: nothing changes and no message is shown.
    QTest::newRow("empty: cancelled") << "" << 30 << unchanged << false;
}

void MainWindowSetup::intervalAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, interval);
    QFETCH(QString, caption);
    QFETCH(bool, refused);
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    // The answer is queued before the trigger, because the input box is asked for while the action
    // runs.
    f.prompts.answerNextInput(answer);
    window.menus().mnuInterval->trigger();

    QCOMPARE(f.prompts.inputs().size(), 1);
    const Prompts::Input asked = f.prompts.inputs().first();
    QCOMPARE(asked.prompt, QStringLiteral("How many minutes between refresh (enter 0 to disable auto refresh.)"));
    QCOMPARE(asked.title, QStringLiteral("Refresh Interval"));
    // The box proposes the current interval, 30.
    QCOMPARE(asked.proposal, QStringLiteral("30"));
    QCOMPARE(f.project.CheckInterval(), interval);
    QCOMPARE(window.menus().mnuInterval->text(), caption);
    // A refused answer shows exactly one message; accepted and cancelled answers show none.
    QCOMPARE(f.prompts.messages().size(), refused ? 1 : 0);
    if (refused) {
        const Prompts::Message message = f.prompts.messages().first();
        QCOMPARE(message.icon, Prompts::Icon::Exclamation);
        QCOMPARE(message.buttons, Prompts::Buttons::Ok);
        QCOMPARE(message.title, QStringLiteral("Invalid Entry"));
        QCOMPARE(message.text,
                 QStringLiteral("Please enter a numeric value between 10 and 300 to update your refresh interval!"));
    }
}

void MainWindowSetup::noticeLineShowsOnlyWhileItHasText()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The size without a notice, which the window must return to once all notices are gone.
    const QSize bare = window.size();
    QVERIFY(!window.notice()->isVisible());

    const QString keychain = QStringLiteral("Passwords are kept in the project file: no keychain answered.");
    window.setNotice(Notice::Keychain, keychain);
    QVERIFY(window.notice()->isVisible());
    // QTRY because the window grows through a later layout pass, not within setNotice.
    QTRY_VERIFY(window.size().height() > bare.height());
    const int oneLine = window.size().height();
    // The notice sits below the Shape2 widget and inside the central widget.
    QVERIFY(window.notice()->geometry().top() >=
            window.findChild<QWidget*>(QStringLiteral("Shape2"))->geometry().bottom());
    QVERIFY(window.centralWidget()->rect().contains(window.notice()->geometry()));

    // Several causes at once: a line each, in the order they came; the window grows to show them all.
    const QString demo = QStringLiteral("Demo mode.");
    window.setNotice(Notice::Setup, demo);
    QCOMPARE(window.notice()->text(), keychain + QLatin1Char('\n') + demo);
    QTRY_VERIFY(window.size().height() > oneLine);
    QVERIFY(window.centralWidget()->rect().contains(window.notice()->geometry()));
    // Replacing a cause's text keeps that cause in its first place.
    window.setNotice(Notice::Keychain, QStringLiteral("Changed."));
    QCOMPARE(window.notice()->text(), QStringLiteral("Changed.\nDemo mode."));

    // Each goes when its cause does.
    window.setNotice(Notice::Keychain, QString());
    QCOMPARE(window.notice()->text(), demo);
    // With one cause left, the window shrinks back to its one-line height.
    QTRY_COMPARE(window.size().height(), oneLine);
    window.setNotice(Notice::Setup, QString());
    QVERIFY(!window.notice()->isVisible());
    QTRY_COMPARE(window.size(), bare);
}

void MainWindowSetup::noticeLineNamesTheAccountsWaitingForTheKeychain()
{
    MainWindowFixture f;
    for (const QString& nick : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
        // Each account gets a credential key but has its password forgotten, so refreshing needs
        // the keychain for it.
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nick);
        account->setCredentialKey(QStringLiteral("account/") + nick);
        account->forgetAccountPassword();
        f.project.Accounts().Add(account);
    }
    frmMain& window = f.window();
    window.Load();
    // QTRY until the cycle stops refreshing; not one page is requested, since neither account has
    // its password.
    QTRY_VERIFY(!window.cycle().refreshing());
    QVERIFY(f.wbStats.navigations().isEmpty());
    // Both nicks are named in the notice, in the order they were added, separated by a comma.
    QVERIFY2(window.notice()->text().contains(QStringLiteral("Alpha, Beta")), qPrintable(window.notice()->text()));
}

void MainWindowSetup::startWithTheDesktopShowsAndSwitchesTheAutostartEntry()
{
    // A scratch home, so the autostart folder and the files in it are removed with it.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral(".config/autostart"));
    {
        MainWindowFixture f;
        frmMain& window = f.window();
        window.Load();
        QAction* entry = window.menus().mnuStartWithDesktop;
        QVERIFY(entry->isCheckable());
        // Without an autostart folder the entry stays unticked and does nothing.
        entry->trigger();
        QVERIFY(!entry->isChecked());
    }
    // A copy of the fixture's default setup with the autostart folder set, so the entry now has
    // somewhere to write.
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.autostartFolder = folder;
    {
        MainWindowFixture f(setup);
        frmMain& window = f.window();
        window.Load();
        QAction* entry = window.menus().mnuStartWithDesktop;
        QVERIFY(!entry->isChecked());
        entry->trigger();
        QVERIFY(entry->isChecked());
        // Ticking writes the desktop file, and unticking removes it again.
        QVERIFY(QFile::exists(folder + QStringLiteral("/tallivox.desktop")));
        entry->trigger();
        QVERIFY(!entry->isChecked());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/tallivox.desktop")));
    }

    // A copy started on a data folder of its own starts there again with the desktop.
    const QString copy = home.filePath(QStringLiteral("My Copy"));
    const ProgramSetup copySetup = ProgramSetup::forCommandLine(
        CommandLine::parse({QStringLiteral("tallivox"), QStringLiteral("--data-dir"), copy}));
    // --data-dir and its folder are kept as the arguments to start with, while a plain start has
    // none.
    QCOMPARE(copySetup.startArguments, (QStringList{QStringLiteral("--data-dir"), copy}));
    QVERIFY(ProgramSetup::forCommandLine(CommandLine::parse({QStringLiteral("tallivox")})).startArguments.isEmpty());
    setup.startArguments = copySetup.startArguments;
    {
        MainWindowFixture f(setup);
        f.window().menus().mnuStartWithDesktop->trigger();
        QFile entry(folder + QStringLiteral("/tallivox.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The Exec line must carry the program's path as execArgument quotes it, followed by the
        // data folder in double quotes.
        const QString exec = QStringLiteral("\nExec=") +
                             XdgAutostart::execArgument(QCoreApplication::applicationFilePath()) +
                             QStringLiteral(" --data-dir \"") + copy + QStringLiteral("\"\n");
        QVERIFY2(text.contains(exec), qPrintable(text));
        // Unticks the entry again, so the desktop file is gone before the next block.
        f.window().menus().mnuStartWithDesktop->trigger();
    }
    setup.startArguments.clear();

    // The tick shows the entry as it is on disk: one made elsewhere shows ticked, one that cannot be written not.
    XdgAutostart autostart(folder);
    // Creates the entry outside the window, to show that the tick is read from disk.
    QVERIFY(autostart.setEnabled(true));
    {
        MainWindowFixture f(setup);
        QVERIFY(f.window().menus().mnuStartWithDesktop->isChecked());
    }
    // A plain file named "blocked" means the folder below it can never be created.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setup.autostartFolder = home.filePath(QStringLiteral("blocked/autostart"));
    MainWindowFixture f(setup);
    QAction* entry = f.window().menus().mnuStartWithDesktop;
    QVERIFY(!entry->isChecked());
    entry->trigger();
    // Writing fails, so the tick stays off after the trigger.
    QVERIFY(!entry->isChecked());
}

QTEST_MAIN(MainWindowSetup)
#include "tst_main_window_setup.moc"
