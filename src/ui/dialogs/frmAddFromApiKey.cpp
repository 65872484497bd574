/*
 * Lists the account nicknames one API key may read and turns the ticked ones into new accounts.
 * The constructor builds the controls and settles which transport is used. listAccounts sends the
 * trimmed key to the quickstats accounts address and fills the list from the answer. addTicked
 * then adds one account for each ticked nickname that is still not watched. The key that produced
 * the list is kept apart from the box, so a key typed after listing never reaches the added
 * accounts; watched is the shared test both steps use.
 */
#include "ui/dialogs/frmAddFromApiKey.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ApiAnswers.h"
#include "platform/ApiTransport.h"
#include "platform/Hosts.h"
#include "platform/web/CurlApiTransport.h"
#include "ui/widgets/ProgramFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmAddFromApiKey::frmAddFromApiKey(TallivoxProject& project, ApiTransport* transport, QWidget* parent)
    : QDialog(parent), m_project(project)
{
    // Without a caller's transport the dialog makes one and owns it in m_ownTransport; from here
    // on m_transport points at whichever one is used.
    if (transport == nullptr) {
        m_ownTransport = std::make_unique<CurlApiTransport>();
        transport = m_ownTransport.get();
    }
    m_transport = transport;
    setObjectName(QStringLiteral("frmAddFromApiKey"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(ProgramFont(8.25));
    setWindowTitle(QStringLiteral("Add From API Key"));

    m_txtApiKey = new QLineEdit(this);
    m_txtApiKey->setObjectName(QStringLiteral("txtApiKey"));
    m_txtApiKey->setMaxLength(120);
    m_txtApiKey->setEchoMode(QLineEdit::Password);
    m_txtApiKey->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_cmdList = new QPushButton(QStringLiteral("&List Accounts"), this);
    m_cmdList->setObjectName(QStringLiteral("cmdList"));
    m_lstNicks = new QListWidget(this);
    m_lstNicks->setObjectName(QStringLiteral("lstNicks"));
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    m_cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    // Add stays off until a listing offers at least one nickname that can be ticked.
    m_cmdAdd->setEnabled(false);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With no button auto-default, Enter presses none of them; in the key's box it lists instead.
    for (QPushButton* button : {m_cmdList, m_cmdAdd, m_cmdCancel}) {
        button->setAutoDefault(false);
    }

    auto* keyLabel = new QLabel(QStringLiteral("API &Key:"), this);
    keyLabel->setBuddy(m_txtApiKey);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(keyLabel);
    keyRow->addWidget(m_txtApiKey, 1);
    keyRow->addWidget(m_cmdList);
    auto* listLabel = new QLabel(QStringLiteral("&Nicknames to watch:"), this);
    listLabel->setBuddy(m_lstNicks);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_lstNicks);
    layout->addWidget(m_lblStatus);
    layout->addLayout(buttons);
    // The dialog is at least as wide as 36 letter Ms in the key box's font.
    setMinimumWidth(m_txtApiKey->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36);

    setTabOrder(m_txtApiKey, m_cmdList);
    setTabOrder(m_cmdList, m_lstNicks);
    setTabOrder(m_lstNicks, m_cmdAdd);
    setTabOrder(m_cmdAdd, m_cmdCancel);
    // Enter in the key's box lists the accounts, as the user who pasted a key means.
    connect(m_txtApiKey, &QLineEdit::returnPressed, this, &frmAddFromApiKey::listAccounts);
    connect(m_cmdList, &QPushButton::clicked, this, &frmAddFromApiKey::listAccounts);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmAddFromApiKey::addTicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmAddFromApiKey::~frmAddFromApiKey()
{
    // Pending requests are cancelled here, in the body, before m_ownTransport is destroyed with
    // the other members.
    m_transport->cancelAll();
}

bool frmAddFromApiKey::watched(const QString& nick) const
{
    const CBAccounts& accounts = m_project.Accounts();
    // Account positions run from 1 to Count inclusive; a null entry is skipped.
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        // A nickname counts as watched when it equals an account's trimmed login or trimmed
        // nickname, ignoring case.
        if (account && (account->AccountLogin().trimmed().compare(nick, Qt::CaseInsensitive) == 0 ||
                        account->AccountNick().trimmed().compare(nick, Qt::CaseInsensitive) == 0)) {
            return true;
        }
    }
    return false;
}

void frmAddFromApiKey::listAccounts()
{
    const QString key = m_txtApiKey->text().trimmed();
    if (key.isEmpty()) {
        m_lblStatus->setText(QStringLiteral("Please paste an API key from the account's API Management."));
        m_txtApiKey->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A listing still under way is cancelled before the list is cleared and a new request starts.
    m_transport->cancelAll();
    m_lstNicks->clear();
    m_cmdAdd->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("Asking the marketplace..."));
    const QString address =
        QStringLiteral("https://") + QLatin1String(kServiceApiHost) + QStringLiteral("/rest/1.3/quickstats/accounts");
    // The guard turns null if the dialog is deleted before the answer comes; the callback then
    // does nothing.
    QPointer<frmAddFromApiKey> self(this);
    m_transport->get({address, key.toUtf8(), 1}, [self, key](const ApiAnswer& answer) {
        if (!self) {
            return;
        }
        // Status 0 means no answer. 403 gets its own message. Any other status, or a 200 whose
        // body ApiAnswers cannot read, ends as not understood.
        if (answer.status == 0) {
            self->m_lblStatus->setText(QStringLiteral("No answer from the marketplace."));
            return;
        }
        if (answer.status == 403) {
            self->m_lblStatus->setText(QStringLiteral("API key refused, or the day's quota is used up."));
            return;
        }
        const std::optional<QStringList> nicks =
            answer.status == 200 ? ApiAnswers::AccountNicks(answer.body) : std::nullopt;
        if (!nicks) {
            self->m_lblStatus->setText(QStringLiteral("API answer not understood."));
            return;
        }
        // The key captured when the request was sent is kept, not whatever the box holds now.
        self->m_listedKey = key;
        int offered = 0;
        for (const QString& nick : *nicks) {
            auto* item = new QListWidgetItem(nick, self->m_lstNicks);
            // An already watched name is shown greyed and cannot be ticked. It gets no UserRole
            // data, so addTicked skips it by its empty nickname.
            if (self->watched(nick)) {
                item->setText(nick + QStringLiteral(" (watched already)"));
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
                continue;
            }
            // UserRole holds the bare nickname, because a row's text may carry the watched note.
            item->setData(Qt::UserRole, nick);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            ++offered;
        }
        self->m_lblStatus->setText(nicks->isEmpty() ? QStringLiteral("The key may read no account.")
                                                    : QStringLiteral("Tick the nicknames to watch."));
        self->m_cmdAdd->setEnabled(offered > 0);
        if (offered > 0) {
            self->m_lstNicks->setCurrentRow(0);
            self->m_lstNicks->setFocus(Qt::OtherFocusReason);
        }
    });
}

void frmAddFromApiKey::addTicked()
{
    int added = 0;
    for (int row = 0; row < m_lstNicks->count(); ++row) {
        const QListWidgetItem* item = m_lstNicks->item(row);
        const QString nick = item->data(Qt::UserRole).toString();
        // watched is tested again because accounts may have changed since listing. If the answer
        // named "abc" twice, the first row adds it and the second is then skipped as watched.
        if (nick.isEmpty() || item->checkState() != Qt::Checked || watched(nick)) {
            continue;
        }
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nick);
        account->setAccountLogin(nick);
        account->setAccountApiKey(m_listedKey);
        // Every new account starts with a percentage of 100.
        account->setAccountPercentage(100);
        m_project.Accounts().Add(std::move(account));
        ++added;
    }
    // The owner is told only when at least one account was added; the dialog closes as accepted
    // either way.
    if (added > 0) {
        emit accountsChanged();
    }
    accept();
}
