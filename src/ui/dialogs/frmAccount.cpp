/*
 * Builds the account dialog, used both for a new account and for editing a stored one, and saves
 * what was typed into the project's account list. The fields are filled once, on the first show Qt
 * itself sends, from the account at m_editID, so changing m_editID after that does not refill
 * them. The profit list and the percent box keep each other in step: choosing a split writes its
 * percentage, and a key released in the box selects Custom. save reads the fields into an
 * AccountForm, which checks them, then either writes into the edited account, if it is still in
 * the list, or adds a new one, emits accountsChanged and accepts.
 */
#include "ui/dialogs/frmAccount.h"

#include "base/RegionalText.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ServiceCalendar.h"
#include "platform/Prompts.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/ShowWhole.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>

namespace {

// Prefix of the window title; the nickname in the box follows it.
const QString kCaption = QStringLiteral("ClickBank Account Details - ");

// One list entry and the percentage it writes into the percent box.
struct ProfitSplit {
    const char* entry;
    const char* percentage;
};

// One element per list entry, in list order; the array's size ties the last entry to CustomEntry,
// whose percentage is null because choosing it writes nothing.
constexpr std::array<ProfitSplit, frmAccount::CustomEntry + 1> kProfitSplits = {{
    {"All Mine!", "100"},
    {"2 Way Split (1/2)", "50"},
    {"3 Way Split (1/3)", "33"},
    {"4 Way Split (1/4)", "25"},
    {"5 Way Split (1/5)", "20"},
    {"Custom...", nullptr},
}};

// maxLength caps what the user types, and QLineEdit also cuts text set by code to that length.
QLineEdit* AddTextBox(QWidget* parent, const char* name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

frmAccount::frmAccount(TallivoxProject& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_project(project), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmAccount"));
    // Fixed size, no minimise or maximise button, no help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(ProgramFont(8.25));
    setWindowTitle(kCaption + QStringLiteral("New Account"));
    buildControls();
}

void frmAccount::buildControls()
{
    m_txtAccountNick = AddTextBox(this, "txtAccountNick", 25);
    m_txtLogin = AddTextBox(this, "txtLogin", 20);
    m_txtPW = AddTextBox(this, "txtPW", 20);
    m_txtPW->setEchoMode(QLineEdit::Password);
    m_txtPW->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // An API key is as secret as a password: masked the same way. "DEV-...:API-..." is the longest form.
    m_txtApiKey = AddTextBox(this, "txtApiKey", 120);
    m_txtApiKey->setEchoMode(QLineEdit::Password);
    m_txtApiKey->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_txtApiKey->setToolTip(QStringLiteral("A read-only key from the account's API Management. With a key, the "
                                           "login box holds the account's nickname and no password is needed."));
    // Index 0 is every other week and index 1 every week; form and followPayPeriodKind rely on
    // this order.
    m_cmbPayPeriod = new QComboBox(this);
    m_cmbPayPeriod->setObjectName(QStringLiteral("cmbPayPeriod"));
    m_cmbPayPeriod->addItems({QStringLiteral("Every other week"), QStringLiteral("Every week")});
    m_dtpPeriodStart = new QDateEdit(this);
    m_dtpPeriodStart->setObjectName(QStringLiteral("dtpPeriodStart"));
    m_dtpPeriodStart->setCalendarPopup(true);
    m_dtpPeriodStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpPeriodStart->setToolTip(QStringLiteral("The day the current pay period began (periods end on a Wednesday)"));
    m_cmbProfitPercent = new QComboBox(this);
    m_cmbProfitPercent->setObjectName(QStringLiteral("cmbProfitPercent"));
    for (const ProfitSplit& split : kProfitSplits) {
        m_cmbProfitPercent->addItem(QLatin1String(split.entry));
    }
    // Filling a list selects its first entry; the opening chooses, so that the choice puts its percentage.
    m_cmbProfitPercent->setCurrentIndex(-1);
    m_txtPercent = AddTextBox(this, "txtPercent", 3);
    // Wide enough for four digits plus room for the frame, while the box takes at most three
    // characters.
    m_txtPercent->setFixedWidth(m_txtPercent->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    m_txtPercent->installEventFilter(this);
    m_txtEmails = AddTextBox(this, "txtEmails", 200);
    m_txtEmails->setMinimumHeight(m_txtEmails->sizeHint().height() * 2);
    m_cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // No default button: Enter saves nothing. Esc still cancels (QDialog rejects on it).
    for (QPushButton* button : {m_cmdSave, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* fields = new QGridLayout;
    // Each label is its field's buddy, so the label's & shortcut, as in "API &Key:", moves the
    // focus to the field.
    const auto addRow = [fields, this](int row, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        fields->addWidget(field, row, 1);
        return label;
    };
    addRow(0, QStringLiteral("Account Nickname:"), m_txtAccountNick);
    addRow(1, QStringLiteral("ClickBank Login:"), m_txtLogin);
    addRow(2, QStringLiteral("ClickBank Password:"), m_txtPW);
    addRow(3, QStringLiteral("API &Key:"), m_txtApiKey);
    auto* split = new QHBoxLayout;
    split->addWidget(m_cmbProfitPercent, 1);
    split->addWidget(m_txtPercent);
    split->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* splitRow = new QWidget(this);
    split->setContentsMargins(0, 0, 0, 0);
    splitRow->setLayout(split);
    addRow(4, QStringLiteral("My Profit % :"), splitRow);
    auto* emailsCaption = new QVBoxLayout;
    emailsCaption->addWidget(new QLabel(QStringLiteral("Notification Emails:"), this));
    emailsCaption->addWidget(new QLabel(QStringLiteral("(separate with ,)"), this));
    emailsCaption->addStretch();
    fields->addLayout(emailsCaption, 5, 0);
    fields->addWidget(m_txtEmails, 5, 1);
    auto* period = new QHBoxLayout;
    period->setContentsMargins(0, 0, 0, 0);
    period->addWidget(m_cmbPayPeriod, 1);
    period->addWidget(new QLabel(QStringLiteral("began:"), this));
    period->addWidget(m_dtpPeriodStart);
    auto* periodRow = new QWidget(this);
    periodRow->setLayout(period);
    addRow(6, QStringLiteral("Pay Period:"), periodRow);
    // Keeps the field column at least 18 widths of "M" wide in the boxes' font, whatever the
    // captions' widths.
    fields->setColumnMinimumWidth(1, m_txtAccountNick->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take the layout's size and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_txtAccountNick, m_txtLogin);
    setTabOrder(m_txtLogin, m_txtPW);
    setTabOrder(m_txtPW, m_txtApiKey);
    setTabOrder(m_txtApiKey, m_cmbProfitPercent);
    setTabOrder(m_cmbProfitPercent, m_txtPercent);
    setTabOrder(m_txtPercent, m_txtEmails);
    setTabOrder(m_txtEmails, m_cmbPayPeriod);
    setTabOrder(m_cmbPayPeriod, m_dtpPeriodStart);
    setTabOrder(m_dtpPeriodStart, m_cmdSave);
    setTabOrder(m_cmdSave, m_cmdCancel);

    connect(m_txtAccountNick, &QLineEdit::textChanged, this, &frmAccount::followNickname);
    // Connected after buildControls set the list to no selection, so filling it wrote no
    // percentage.
    connect(m_cmbProfitPercent, &QComboBox::currentIndexChanged, this, &frmAccount::chooseProfitSplit);
    connect(m_cmbPayPeriod, &QComboBox::currentIndexChanged, this, &frmAccount::followPayPeriodKind);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmAccount::save);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAccount::showEvent(QShowEvent* event)
{
    // Loaded only once, on the first show Qt sends itself rather than one from the window system;
    // later shows keep whatever was typed.
    if (!m_loaded && !event->spontaneous()) {
        m_loaded = true;
        load();
    }
    QDialog::showEvent(event);
}

void frmAccount::load()
{
    // m_editID is a 1-based position in the account list; 0 means a new account.
    const std::shared_ptr<CBAccount> account = m_editID != 0 ? m_project.Accounts().Items(m_editID) : nullptr;
    // Held weakly, so that save can tell whether the account has left the list while the dialog
    // was open.
    m_editing = account;
    if (account) {
        ShowWhole(m_txtAccountNick, account->AccountNick());
        ShowWhole(m_txtLogin, account->AccountLogin());
        // When the keychain could not give the password the box stays empty, and form passes this
        // on as keepStoredPassword so the empty box is not read as a new password.
        m_keepStoredPassword = !account->AccountPasswordKnown();
        if (m_keepStoredPassword) {
            m_txtPW->setPlaceholderText(QStringLiteral("(stored password kept)"));
            m_txtPW->setToolTip(QStringLiteral("The stored password could not be read from the system keychain. "
                                               "Leave this box empty to keep it, or type a new one."));
        } else {
            ShowWhole(m_txtPW, account->AccountPassword());
        }
        // Same rule for the API key: an unreadable stored key leaves the box empty and is passed
        // on as keepStoredApiKey.
        m_keepStoredApiKey = !account->AccountApiKeyKnown();
        if (m_keepStoredApiKey) {
            m_txtApiKey->setPlaceholderText(QStringLiteral("(stored key kept)"));
        } else {
            ShowWhole(m_txtApiKey, account->AccountApiKey());
        }
        ShowWhole(m_txtEmails, account->NotifyEmails());
        // The stored figure goes into the box and the list shows no entry, so no split overwrites
        // it; chooseProfitSplit ignores -1.
        ShowWhole(m_txtPercent, DoubleToText(account->AccountPercentage()));
        m_cmbProfitPercent->setCurrentIndex(-1);
    } else if (m_editID != 0) {
        // Not a new account, and no stored one to show.
        m_cmbProfitPercent->setCurrentIndex(-1);
    } else {
        m_txtAccountNick->setText(QStringLiteral("New Account"));
        // Going from -1 to 0 emits currentIndexChanged, so chooseProfitSplit writes "100", the
        // figure of "All Mine!", into the percent box.
        m_cmbProfitPercent->setCurrentIndex(0);
    }
    // Today's date as ServiceCalendar counts it, from the current UTC time.
    const QDate today = ServiceCalendar::Today(QDateTime::currentDateTimeUtc());
    const bool weekly = account && account->PayPeriodWeekly();
    // A new account, or one not found, starts as every other week.
    m_cmbPayPeriod->setCurrentIndex(weekly ? 1 : 0);
    // A new account passes an empty QDate as its stored start.
    m_dtpPeriodStart->setDate(
        ServiceCalendar::PayPeriodStart(today, false, account ? account->PayPeriodStart() : QDate()));
    // Called directly because setCurrentIndex emits nothing when the index stays the same, as at 0
    // for a new account, so the date box would keep its state otherwise.
    followPayPeriodKind(m_cmbPayPeriod->currentIndex());
    // Every change of the box sets the caption; an edited nickname equal to the initial caption's makes none.
    followNickname(m_txtAccountNick->text());
    m_txtAccountNick->setFocus(Qt::OtherFocusReason);
    // Selected so that typing replaces "New Account" or the stored nickname at once.
    m_txtAccountNick->selectAll();
}

void frmAccount::followNickname(const QString& text)
{
    setWindowTitle(kCaption + text);
}

void frmAccount::followPayPeriodKind(int index)
{
    // A weekly period begins every Wednesday: there is no date to give.
    m_dtpPeriodStart->setEnabled(index == 0);
}

void frmAccount::chooseProfitSplit(int index)
{
    // -1 comes from the list losing its selection, as in load; it writes nothing.
    if (index < 0 || index >= int(kProfitSplits.size())) {
        return;
    }
    // Custom keeps whatever is in the box and only moves the focus there.
    if (index == CustomEntry) {
        m_txtPercent->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Index 2, for example, writes "33".
    m_txtPercent->setText(QLatin1String(kProfitSplits[size_t(index)].percentage));
}

bool frmAccount::eventFilter(QObject* watched, QEvent* event)
{
    // Any key released in the box marks the split as Custom; choosing Custom writes nothing, so
    // the typed figure stays, and setting it when already selected emits nothing.
    if (watched == m_txtPercent && event->type() == QEvent::KeyRelease) {
        m_cmbProfitPercent->setCurrentIndex(CustomEntry);
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the fault's title and text and puts the focus on the field the fault names.
void frmAccount::refuse(const AccountForm::Fault& fault)
{
    QWidget* field = nullptr;
    switch (fault.field) {
    case AccountForm::Field::Nickname:
        field = m_txtAccountNick;
        break;
    case AccountForm::Field::Login:
        field = m_txtLogin;
        break;
    case AccountForm::Field::Password:
        field = m_txtPW;
        break;
    case AccountForm::Field::ApiKey:
        field = m_txtApiKey;
        break;
    case AccountForm::Field::Percentage:
        field = m_txtPercent;
        break;
    }
    // The box does not wait: the dialog stays as it is, with the focus on the field to mend once the box closes.
    m_prompts.openMessage(
        {Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, fault.title, fault.text}, this, {});
    field->setFocus(Qt::OtherFocusReason);
}

AccountForm frmAccount::form() const
{
    // Takes the boxes as typed, without checks: AccountForm::firstFault does the checking.
    AccountForm typed;
    typed.nickname = m_txtAccountNick->text();
    typed.login = m_txtLogin->text();
    typed.password = m_txtPW->text();
    typed.apiKey = m_txtApiKey->text();
    typed.percentage = m_txtPercent->text();
    typed.emails = m_txtEmails->text();
    // Index 1, every week, means weekly; the date is still read while its box is disabled.
    typed.payPeriodWeekly = m_cmbPayPeriod->currentIndex() == 1;
    typed.payPeriodStart = m_dtpPeriodStart->date();
    typed.keepStoredPassword = m_keepStoredPassword;
    typed.keepStoredApiKey = m_keepStoredApiKey;
    // Secrets go to the file when there is no keychain or it cannot be used now.
    typed.secretsInFile = !m_project.Secrets().hasKeychain() || !m_project.Secrets().available();
    return typed;
}

std::shared_ptr<CBAccount> frmAccount::editedAccount() const
{
    std::shared_ptr<CBAccount> account = m_editing.lock();
    const CBAccounts& accounts = m_project.Accounts();
    // The locked pointer may still be alive after the account has been taken out of the list, so
    // it is looked up again by identity; an account no longer listed gives null and is not saved
    // into.
    for (int position = 1; account && position <= accounts.Count(); ++position) {
        if (accounts.Items(position) == account) {
            return account;
        }
    }
    return nullptr;
}

void frmAccount::save()
{
    const AccountForm typed = form();
    if (const std::optional<AccountForm::Fault> fault = typed.firstFault()) {
        refuse(*fault);
        return;
    }
    // m_editID is read again here, so an edit never turns into an add, even when its account has
    // gone.
    if (m_editID != 0) {
        const std::shared_ptr<CBAccount> account = editedAccount();
        if (!account) {
            // The account was removed while the dialog was open: the fault is shown and the dialog
            // stays open.
            refuse(AccountForm::accountGone());
            return;
        }
        typed.storeInto(*account);
    } else {
        // Only a new account is checked against the list for a duplicate; an edited one is written
        // as it is.
        if (const std::optional<AccountForm::Fault> fault = typed.duplicateIn(m_project.Accounts())) {
            refuse(*fault);
            return;
        }
        // The account is filled before it is added, so it enters the list already complete.
        auto account = std::make_shared<CBAccount>();
        typed.storeInto(*account);
        m_project.Accounts().Add(std::move(account));
    }
    // Listeners hear of the change before accept closes the dialog.
    emit accountsChanged();
    accept();
}
