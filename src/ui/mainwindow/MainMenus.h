#pragma once

#include <QKeySequence>

#include <array>

class QAction;
class QMenu;
class QMenuBar;

// The main window's menu bar with every entry, shortcut and separator of its design, the hidden ones included.
// Each menu and entry carries its design name as object name (mnuRefresh, mnuCustomItem3, ...). Building connects
// nothing: the window gives the entries their commands.
struct MainMenus {
    static constexpr int CustomItemCount = 10;

    static MainMenus Build(QMenuBar* menuBar);

    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;

    QMenu* mnuAccounts = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuAddAccount = nullptr;
    QAction* mnuEditAccount = nullptr;
    QAction* mnuAddFromApiKey = nullptr;
    QAction* mnuDeleteAccount = nullptr;
    QAction* mnuViewAccountSeparator = nullptr;
    QAction* mnuViewAccount = nullptr;
    // Not in the original design: the sales history window, after a separator.
    QAction* mnuSalesHistory = nullptr;

    QMenu* mnuOptions = nullptr;
    QAction* mnuMinimizeTray = nullptr;
    QAction* mnuPlaySound = nullptr;
    // Not in the original design: the desktop's pop-up on a new sale.
    QAction* mnuShowNotifications = nullptr;
    // Not in the original design: the alerts' settings (quiet hours, goal, record, digest, problems).
    QAction* mnuNotifications = nullptr;
    QAction* mnuEnableMail = nullptr;
    QAction* mnuInterval = nullptr;
    QAction* mnuSMTPConfig = nullptr;
    QAction* mnuUpdate = nullptr;
    QAction* mnuAutoUpdate = nullptr;
    // Not in the original design: the XDG autostart entry (the Run key on Windows), after a separator.
    QAction* mnuStartWithDesktop = nullptr;

    // The brand's tools menu: its caption and its entries' captions come only from the brand definition.
    QMenu* mnuCustom = nullptr;
    std::array<QAction*, CustomItemCount> mnuCustomItem{};

    QMenu* mnuHelp = nullptr;
    QAction* mnuUserGuide = nullptr;
    QAction* mnuSuggest = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuBrandMe = nullptr;
};
