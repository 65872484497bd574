#include "ui/mainwindow/AccountCommands.h"

#include "model/TallivoxProject.h"
#include "platform/Prompts.h"
#include "ui/dialogs/frmAccount.h"
#include "ui/dialogs/frmAddFromApiKey.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/SalesList.h"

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
    m_lstSales.setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's own entries, so that the row menu shows the same captions and shortcuts. The hidden View entry
    // stays out, as it does in the menu bar.
    connect(&m_lstSales, &QWidget::customContextMenuRequested, this,
            [this, menus](const QPoint& place) { offerRowMenu(place, menus); });
}

int AccountCommands::selectedPosition() const
{
    const int row = m_lstSales.SelectedRow();
    return row < 0 ? 0 : m_lstSales.RowData(row);
}

void AccountCommands::AddAccount()
{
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
    frmAccount editor(m_project, m_prompts, &m_owner);
    editor.setEditID(editID);
    connect(&editor, &frmAccount::accountsChanged, this, &AccountCommands::accountsChanged);
    editor.exec();
}

void AccountCommands::AddFromApiKey()
{
    frmAddFromApiKey dialog(m_project, nullptr, &m_owner);
    connect(&dialog, &frmAddFromApiKey::accountsChanged, this, &AccountCommands::accountsChanged);
    dialog.exec();
}

void AccountCommands::DeleteAccount()
{
    const int position = selectedPosition();
    if (position == 0) {
        return;
    }
    const Prompts::Answer answer = m_prompts.showMessage(
        {Prompts::Icon::Question, Prompts::Buttons::YesNo, Prompts::Answer::No, QStringLiteral("Remove Account?"),
         QStringLiteral("Are you sure you want to remove this account?")});
    if (answer != Prompts::Answer::Yes) {
        return;
    }
    m_project.Accounts().Remove(position);
    emit accountsChanged();
}

void AccountCommands::offerRowMenu(const QPoint& place, const MainMenus& menus)
{
    QTreeWidgetItem* row = m_lstSales.itemAt(place);
    if (row == nullptr) {
        return;
    }
    m_lstSales.setCurrentItem(row);
    QMenu menu(&m_lstSales);
    menu.addAction(menus.mnuEditAccount);
    menu.addAction(menus.mnuDeleteAccount);
    menu.exec(m_lstSales.viewport()->mapToGlobal(place));
}
