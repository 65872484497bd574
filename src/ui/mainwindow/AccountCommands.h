#pragma once

#include <QObject>

class Prompts;
class QPoint;
class QWidget;
class SalesList;
class TallivoxProject;
struct MainMenus;

// The Accounts menu's commands on the accounts: add, edit and remove. Edit and remove act on the account whose
// position the selected row of the sales list carries, and do nothing while no row is selected. A row's context
// menu offers the same two entries for that row.
class AccountCommands final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountCommands)

public:
    // The dialogs and boxes are modal to `owner`, which also owns these commands.
    AccountCommands(TallivoxProject& project, Prompts& prompts, SalesList& lstSales, QWidget& owner);

    // Gives the menu's entries and the list's rows their commands.
    void attach(const MainMenus& menus);

    void AddAccount();
    void EditAccount();
    void DeleteAccount();
    void AddFromApiKey();

signals:
    // An account was added, changed or removed: the window rebuilds its list.
    void accountsChanged();

private:
    // The position the selected row carries, 0 when no row is selected.
    int selectedPosition() const;
    void showAccountEditor(int editID);
    void offerRowMenu(const QPoint& place, const MainMenus& menus);

    TallivoxProject& m_project;
    Prompts& m_prompts;
    SalesList& m_lstSales;
    QWidget& m_owner;
};
