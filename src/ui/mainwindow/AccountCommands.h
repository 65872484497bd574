#pragma once

#include <QObject>
#include <QPointer>

class Prompts;
class QAction;
class frmAccount;
class frmAddFromApiKey;
class QPoint;
class QWidget;
class SalesList;
class TallivoxProject;
struct MainMenus;

// The Accounts menu's commands on the accounts: add, edit and remove. Edit and remove act on the account whose
// position the selected row of the sales list carries; they, and View, are disabled while no row is selected, so
// their shortcuts do nothing then. A row's menu offers Edit, Delete and "View Account" for that row, and a double
// click on a row views its account.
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
    void offerRowMenu(const QPoint& globalPlace, const MainMenus& menus);
    void showSelection(int row, const MainMenus& menus);

    TallivoxProject& m_project;
    Prompts& m_prompts;
    SalesList& m_lstSales;
    QWidget& m_owner;
    // The row menu's entry for the View command, whose own entry the Accounts menu keeps hidden.
    QAction* m_viewAccount = nullptr;
    // The account dialogs while they are open; each deletes itself when it closes.
    QPointer<frmAccount> m_editor;
    QPointer<frmAddFromApiKey> m_addFromApiKey;
};
