/*
 * Connects the Accounts menu's add, edit, delete and add-from-API-key entries, and the sales
 * list's row menu, double click and selection, to the project's accounts. Edit and delete take the
 * account position from the selected row's data, where 0 means no row. The account editor and the
 * API-key dialog exclude each other: asking for either while one is open raises the open one
 * instead. Each change ends in accountsChanged, the owner's cue to rebuild the list.
 */
#include "ui/mainwindow/AccountCommands.h"

#include "model/TallivoxProject.h"
#include "platform/Prompts.h"
#include "ui/dialogs/frmAccount.h"
#include "ui/dialogs/frmAddFromApiKey.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/widgets/OpenDialog.h"

#include <QAction>
#include <QMenu>

AccountCommands::AccountCommands(TallivoxProject& project, Prompts& prompts, SalesList& lstSales, QWidget& owner)
    : QObject(&owner), m_project(project), m_prompts(prompts), m_lstSales(lstSales), m_owner(owner)
{
}

void AccountCommands::attach(const MainMenus& menus)
{
    connect(menus.mnuAddAccount, &QAction::triggered, this, &AccountCommands::AddAccount);
    connect(menus.mnuEditAccount, &QAction::triggered, this, &AccountCommands::EditAccount);
    connect(menus.mnuDeleteAccount, &QAction::triggered, this, &AccountCommands::DeleteAccount);
    connect(menus.mnuAddFromApiKey, &QAction::triggered, this, &AccountCommands::AddFromApiKey);
    // The menu's own entries, so that the row menu shows the same captions and shortcuts; the hidden View entry gets
    // a visible twin.
    m_viewAccount = new QAction(QStringLiteral("View Account"), this);
    m_viewAccount->setObjectName(QStringLiteral("rowViewAccount"));
    // The twin only forwards its trigger to the hidden menu entry, so whatever handles View runs
    // the same way from either entry.
    connect(m_viewAccount, &QAction::triggered, menus.mnuViewAccount, &QAction::trigger);
    connect(&m_lstSales, &SalesList::rowMenuRequested, this,
            [this, menus](int, const QPoint& globalPlace) { offerRowMenu(globalPlace, menus); });
    connect(&m_lstSales, &QAbstractItemView::doubleClicked, this, [this, menus](const QModelIndex& index) {
        // Selecting the clicked row first makes View act on that row's account, not on the one
        // selected before.
        m_lstSales.SelectRow(index.row());
        menus.mnuViewAccount->trigger();
    });
    connect(&m_lstSales, &SalesList::selectedRowChanged, this, [this, menus](int row) { showSelection(row, menus); });
    // Sets the enabled state for the selection as it stands now; the signal only reports later
    // changes.
    showSelection(m_lstSales.SelectedRow(), menus);
}

void AccountCommands::showSelection(int row, const MainMenus& menus)
{
    for (QAction* command : {menus.mnuEditAccount, menus.mnuDeleteAccount, menus.mnuViewAccount, m_viewAccount}) {
        // A row of -1 means nothing is selected, and these four commands are disabled.
        command->setEnabled(row >= 0);
    }
}

int AccountCommands::selectedPosition() const
{
    const int row = m_lstSales.SelectedRow();
    return row < 0 ? 0 : m_lstSales.RowData(row);
}

void AccountCommands::AddAccount()
{
    // An edit ID of 0 opens the editor on a new account.
    showAccountEditor(0);
}

void AccountCommands::EditAccount()
{
    const int position = selectedPosition();
    // A row whose account has gone is as good as none: the editor would have nothing to show.
    if (position == 0 || !m_project.Accounts().Items(position)) {
        return;
    }
    showAccountEditor(position);
}

void AccountCommands::showAccountEditor(int editID)
{
    // One account dialog at a time: the open one comes to the front.
    if (RaiseOpenDialog(m_editor) || RaiseOpenDialog(m_addFromApiKey)) {
        return;
    }
    m_editor = new frmAccount(m_project, m_prompts, &m_owner);
    // The ID is set before the dialog opens, so it shows the right account from the start.
    m_editor->setEditID(editID);
    connect(m_editor, &frmAccount::accountsChanged, this, &AccountCommands::accountsChanged);
    OpenWindowModal(m_editor);
}

void AccountCommands::AddFromApiKey()
{
    if (RaiseOpenDialog(m_addFromApiKey) || RaiseOpenDialog(m_editor)) {
        return;
    }
    m_addFromApiKey = new frmAddFromApiKey(m_project, nullptr, &m_owner);
    connect(m_addFromApiKey, &frmAddFromApiKey::accountsChanged, this, &AccountCommands::accountsChanged);
    OpenWindowModal(m_addFromApiKey);
}

void AccountCommands::DeleteAccount()
{
    const int position = selectedPosition();
    if (position == 0) {
        return;
    }
    // No is the default answer, so the account is removed only after an explicit Yes.
    const Prompts::Answer answer = m_prompts.showMessage(
        {Prompts::Icon::Question, Prompts::Buttons::YesNo, Prompts::Answer::No, QStringLiteral("Remove Account?"),
         QStringLiteral("Are you sure you want to remove this account?")});
    if (answer != Prompts::Answer::Yes) {
        return;
    }
    // The account is removed before accountsChanged is emitted, so the rebuilt list no longer
    // holds it.
    m_project.Accounts().Remove(position);
    emit accountsChanged();
}

void AccountCommands::offerRowMenu(const QPoint& globalPlace, const MainMenus& menus)
{
    // Without a loop of its own: the refresh's events go on while the menu is open.
    auto* menu = new QMenu(&m_lstSales);
    // Each popup deletes itself when closed, so repeated right clicks do not pile up menus under
    // the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own QAction objects are shared, so the row menu shows their enabled state and
    // shortcuts as they are.
    menu->addAction(menus.mnuEditAccount);
    menu->addAction(menus.mnuDeleteAccount);
    menu->addAction(m_viewAccount);
    menu->popup(globalPlace);
}
