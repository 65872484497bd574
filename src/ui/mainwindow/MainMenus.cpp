/*
 * Builds the File, Accounts, Options, brand tools and Help menus in design order in one pass. It
 * returns a struct of raw pointers to each menu and entry, all owned by the menu bar. Helpers give
 * each entry its design object name, shortcut and checkability. Hidden entries and separators are
 * created too, so they already have their places and shortcuts, and the window decides when to
 * show them.
 */
#include "ui/mainwindow/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QMenu* AddMenu(QMenuBar* menuBar, const char* name, const QString& caption)
{
    QMenu* menu = menuBar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    // The menu's own action in the bar gets the same name, so the menu and its bar entry can both
    // be found by it.
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {},
                  bool checkable = false)
{
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    // The default empty key sequence leaves an entry without a shortcut.
    entry->setShortcut(shortcut);
    entry->setCheckable(checkable);
    return entry;
}

} // namespace

MainMenus MainMenus::Build(QMenuBar* menuBar)
{
    MainMenus menus;

    menus.mnuFile = AddMenu(menuBar, "mnuFile", QStringLiteral("&File"));
    menus.mnuExit = AddEntry(menus.mnuFile, "mnuExit", QStringLiteral("E&xit"), Qt::CTRL | Qt::Key_X);

    menus.mnuAccounts = AddMenu(menuBar, "mnuAccounts", QStringLiteral("&Accounts"));
    menus.mnuRefresh = AddEntry(menus.mnuAccounts, "mnuRefresh", QStringLiteral("&Refresh Now"), Qt::Key_F5);
    menus.mnuAccounts->addSeparator();
    menus.mnuAddAccount =
        AddEntry(menus.mnuAccounts, "mnuAddAccount", QStringLiteral("&Add Account"), Qt::CTRL | Qt::Key_A);
    menus.mnuEditAccount =
        AddEntry(menus.mnuAccounts, "mnuEditAccount", QStringLiteral("&Edit Account"), Qt::CTRL | Qt::Key_E);
    menus.mnuAddFromApiKey =
        AddEntry(menus.mnuAccounts, "mnuAddFromApiKey", QStringLiteral("Add &From API Key..."), QKeySequence());
    menus.mnuAccounts->addSeparator();
    menus.mnuDeleteAccount =
        AddEntry(menus.mnuAccounts, "mnuDeleteAccount", QStringLiteral("&Delete Account"), Qt::CTRL | Qt::Key_D);
    // This separator is hidden along with View Account Summary, so the menu shows no stray line
    // between Delete and the next separator.
    menus.mnuViewAccountSeparator = menus.mnuAccounts->addSeparator();
    menus.mnuViewAccountSeparator->setVisible(false);
    menus.mnuViewAccount =
        AddEntry(menus.mnuAccounts, "mnuViewAccount", QStringLiteral("View Account Summary"), Qt::CTRL | Qt::Key_V);
    // Hidden here; the row menu's twin and a double click on a row reach it through trigger().
    menus.mnuViewAccount->setVisible(false);
    menus.mnuAccounts->addSeparator();
    menus.mnuSalesHistory =
        AddEntry(menus.mnuAccounts, "mnuSalesHistory", QStringLiteral("Sales &History"), Qt::CTRL | Qt::Key_H);

    menus.mnuOptions = AddMenu(menuBar, "mnuOptions", QStringLiteral("&Options"));
    menus.mnuMinimizeTray =
        AddEntry(menus.mnuOptions, "mnuMinimizeTray", QStringLiteral("&Minimize To Tray"), Qt::CTRL | Qt::Key_M, true);
    menus.mnuPlaySound = AddEntry(menus.mnuOptions, "mnuPlaySound", QStringLiteral("&Play Notification Sound"),
                                  Qt::CTRL | Qt::Key_P, true);
    menus.mnuShowNotifications =
        AddEntry(menus.mnuOptions, "mnuShowNotifications", QStringLiteral("Show Desktop Notifications"), {}, true);
    menus.mnuNotifications = AddEntry(menus.mnuOptions, "mnuNotifications", QStringLiteral("&Notifications..."));
    menus.mnuOptions->addSeparator();
    menus.mnuEnableMail = AddEntry(menus.mnuOptions, "mnuEnableMail", QStringLiteral("Enable Email Notifications"),
                                   Qt::CTRL | Qt::Key_N, true);
    // The caption follows the setting; the window sets it before the menu can be opened.
    menus.mnuInterval = AddEntry(menus.mnuOptions, "mnuInterval", QString(), Qt::CTRL | Qt::Key_I);
    menus.mnuOptions->addSeparator();
    menus.mnuSMTPConfig =
        AddEntry(menus.mnuOptions, "mnuSMTPConfig", QStringLiteral("SMTP Mail Configuration"), Qt::CTRL | Qt::Key_S);
    menus.mnuOptions->addSeparator();
    menus.mnuUpdate =
        AddEntry(menus.mnuOptions, "mnuUpdate", QStringLiteral("Check for Software Update"), Qt::CTRL | Qt::Key_U);
    menus.mnuAutoUpdate =
        AddEntry(menus.mnuOptions, "mnuAutoUpdate", QStringLiteral("Check for Updates at Startup"), {}, true);
    menus.mnuOptions->addSeparator();
    menus.mnuStartWithDesktop =
        AddEntry(menus.mnuOptions, "mnuStartWithDesktop", QStringLiteral("Start With The Desktop"), {}, true);

    // The brand tools menu starts with an empty caption, like its entries.
    menus.mnuCustom = AddMenu(menuBar, "mnuCustom", QString());
    // Creates entries numbered from 1 up to CustomItemCount, each hidden until it gets a caption.
    // The third, for example, is named mnuCustomItem3, carries 3 as data and sits at index 2 of
    // the array.
    for (int n = 1; n <= CustomItemCount; ++n) {
        QAction* entry = menus.mnuCustom->addAction(QString());
        entry->setObjectName(QStringLiteral("mnuCustomItem%1").arg(n));
        entry->setData(n);
        entry->setVisible(false);
        menus.mnuCustomItem[n - 1] = entry;
    }

    menus.mnuHelp = AddMenu(menuBar, "mnuHelp", QStringLiteral("&Help"));
    menus.mnuUserGuide = AddEntry(menus.mnuHelp, "mnuUserGuide", QStringLiteral("User's Guide"), Qt::Key_F1);
    // The User's Guide entry is built with its F1 shortcut but starts hidden.
    menus.mnuUserGuide->setVisible(false);
    menus.mnuSuggest = AddEntry(menus.mnuHelp, "mnuSuggest", QStringLiteral("Bug Report/Suggestion Box"), Qt::Key_F2);
    menus.mnuHelp->addSeparator();
    menus.mnuAbout = AddEntry(menus.mnuHelp, "mnuAbout", QStringLiteral("&About"), Qt::Key_F11);
    menus.mnuHelp->addSeparator();
    menus.mnuBrandMe = AddEntry(menus.mnuHelp, "mnuBrandMe", QStringLiteral("&Brand This Software"), Qt::Key_F12);
    // The struct is returned by value; the menus and entries it points to stay owned by the menu
    // bar.
    return menus;
}
