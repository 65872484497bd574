#include "model/TallivoxProject.h"

#include "base/RegionalText.h"
#include "base/TextFiles.h"
#include "model/TextEncoding.h"
#include "platform/XmlStore.h"

#include <QStringList>
#include <QtGlobal>

namespace {

const QString kRootName = QStringLiteral("TallivoxProject");
const QString kAccountItem = QStringLiteral("AccountItem");

const QString kCheckInterval = QStringLiteral("CheckInterval");
const QString kEnableEmail = QStringLiteral("EnableEmail");
const QString kMinimizeToTray = QStringLiteral("MinimizeToTray");
const QString kPlaySound = QStringLiteral("PlaySound");
const QString kAutoUpdate = QStringLiteral("AutoUpdate");
const QString kLastUpdateCheck = QStringLiteral("LastUpdateCheck");
const QString kSMTPHost = QStringLiteral("SMTPHost");
const QString kSMTPPort = QStringLiteral("SMTPPort");
const QString kSMTPUser = QStringLiteral("SMTPUser");
const QString kSMTPPW = QStringLiteral("SMTPPW");
const QString kSMTPSubject = QStringLiteral("SMTPSubject");
const QString kSMTPBody = QStringLiteral("SMTPBody");

const QString kAccountLogin = QStringLiteral("AccountLogin");
const QString kAccountNick = QStringLiteral("AccountNick");
const QString kAccountPassword = QStringLiteral("AccountPassword");
const QString kAccountPercentage = QStringLiteral("AccountPercentage");
const QString kDataDate = QStringLiteral("DataDate");
const QString kLastDaySales = QStringLiteral("LastDaySales");
const QString kLastPeriodSales = QStringLiteral("LastPeriodSales");
const QString kNotifyEmails = QStringLiteral("NotifyEmails");

// Not among the older file's values: older programs skip them, and a file without them loads as before.
const QString kCredentialKey = QStringLiteral("CredentialKey");
const QString kSMTPCredentialKey = QStringLiteral("SMTPCredentialKey");

// Each reader is one loading step: a value that is missing or not of its kind leaves the target as it was.
void readText(const XmlNode& node, const QString& key, QString& target)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        target = *text;
    }
}

void readInteger(const XmlNode& node, const QString& key, qint32& target)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        if (const std::optional<qint32> value = TextToInteger(*text)) {
            target = *value;
        }
    }
}

void readBoolean(const XmlNode& node, const QString& key, bool& target)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        if (const std::optional<bool> value = TextToBoolean(*text)) {
            target = *value;
        }
    }
}

void readDateTime(const XmlNode& node, const QString& key, QDateTime& target)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        if (const std::optional<QDateTime> value = TextToDateTime(*text)) {
            target = *value;
        }
    }
}

std::optional<double> readNumber(const XmlNode& node, const QString& key)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        return TextToDouble(*text);
    }
    return std::nullopt;
}

std::optional<QString> readEncoded(const XmlNode& node, const QString& key)
{
    if (const std::optional<QString> text = node.GetValue(key)) {
        return DecodeText(*text);
    }
    return std::nullopt;
}

// The account editor refuses such texts; an older project may still hold one. What Windows-1252 can hold is kept.
void writeEncoded(XmlNode& node, const QString& key, const QString& text, int position)
{
    bool unencodable = false;
    node.SetValue(key, EncodeText(text, &unencodable));
    if (unencodable) {
        qWarning("Account %d: its %s holds characters that the project file cannot keep; they were saved as \"?\".",
                 position, qPrintable(key));
    }
}

} // namespace

QString TallivoxProject::SMTPPort() const
{
    return QString::number(m_smtpPort);
}

bool TallivoxProject::setSMTPPort(const QString& sNew)
{
    const std::optional<qint32> port = TextToInteger(sNew);
    if (!port) {
        return false;
    }
    m_smtpPort = *port;
    return true;
}

void TallivoxProject::setSMTPPW(const QString& sNew)
{
    m_smtpPW = sNew;
    m_smtpPWKnown = true;
}

void TallivoxProject::setKeychain(Keychain* keychain, std::chrono::milliseconds wait)
{
    m_secrets.setKeychain(keychain, wait);
}

bool TallivoxProject::SaveToXML(const QString& sFileName)
{
    const StoredSecrets stored = storeSecrets();
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    store->NewDocument(kRootName);
    writeSettings(*store, stored.smtpKept);
    for (int position = 1; position <= m_accounts.Count(); ++position) {
        XmlNode* node = store->AddNode(kAccountItem, QString());
        const std::shared_ptr<CBAccount> account = m_accounts.Items(position);
        writeAccount(*node, account ? *account : CBAccount(), position,
                     account && stored.accountsKept.contains(account.get()));
    }
    if (!store->SaveFile(sFileName, FilePrivacy::Personal)) {
        return false;
    }
    // Only now that no file names them any more: the old file still did until it was replaced.
    m_secrets.forgetAllBut(stored.keysInUse);
    return true;
}

TallivoxProject::StoredSecrets TallivoxProject::storeSecrets()
{
    StoredSecrets stored;
    // Without any keychain the file keeps the older form exactly, keys and all.
    const bool giveKeys = m_secrets.hasKeychain();
    std::vector<std::pair<QString, QString>> secrets;
    std::vector<const CBAccount*> owners;
    for (int position = 1; position <= m_accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = m_accounts.Items(position);
        if (!account) {
            continue;
        }
        if (account->CredentialKey().isEmpty() && giveKeys) {
            account->setCredentialKey(ProjectSecrets::NewKey(QStringLiteral("account")));
        }
        if (account->CredentialKey().isEmpty()) {
            continue;
        }
        stored.keysInUse.insert(account->CredentialKey());
        if (account->AccountPasswordKnown()) {
            secrets.emplace_back(account->CredentialKey(), account->AccountPassword());
            owners.push_back(account.get());
        }
    }
    if (m_smtpCredentialKey.isEmpty() && giveKeys) {
        m_smtpCredentialKey = ProjectSecrets::NewKey(QStringLiteral("smtp"));
    }
    const bool writeSmtp = !m_smtpCredentialKey.isEmpty() && m_smtpPWKnown;
    if (!m_smtpCredentialKey.isEmpty()) {
        stored.keysInUse.insert(m_smtpCredentialKey);
    }
    if (writeSmtp) {
        secrets.emplace_back(m_smtpCredentialKey, m_smtpPW);
    }
    const std::vector<bool> kept = m_secrets.writeAll(secrets);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        if (kept[i]) {
            stored.accountsKept.insert(owners[i]);
        }
    }
    stored.smtpKept = writeSmtp && kept.back();
    return stored;
}

void TallivoxProject::writeSettings(XmlStore& store, bool smtpPasswordKept) const
{
    store.SetValue(kCheckInterval, IntegerToText(m_checkInterval));
    store.SetValue(kEnableEmail, BooleanToText(m_enableEmail));
    store.SetValue(kMinimizeToTray, BooleanToText(m_minimizeToTray));
    store.SetValue(kPlaySound, BooleanToText(m_playSound));
    store.SetValue(kAutoUpdate, BooleanToText(m_autoUpdate));
    store.SetValue(kLastUpdateCheck, DateTimeToText(m_lastUpdateCheck));
    store.SetValue(kSMTPHost, m_smtpHost);
    store.SetValue(kSMTPPort, IntegerToText(m_smtpPort));
    store.SetValue(kSMTPUser, m_smtpUser);
    writeSmtpPassword(store, smtpPasswordKept);
    store.SetValue(kSMTPSubject, m_smtpSubject);
    store.SetValue(kSMTPBody, m_smtpBody);
}

void TallivoxProject::writeSmtpPassword(XmlStore& store, bool kept) const
{
    // A password the keychain took is not in the file; one it did not take stays there (plain, as the older form
    // has it) rather than being lost; one that was never read is written nowhere.
    store.SetValue(kSMTPPW, kept || !m_smtpPWKnown ? QString() : m_smtpPW);
    if (!m_smtpCredentialKey.isEmpty()) {
        store.SetValue(kSMTPCredentialKey, m_smtpCredentialKey);
    }
}

void TallivoxProject::writeAccount(XmlNode& node, const CBAccount& account, int position, bool passwordKept)
{
    writeAccountCredentials(node, account, position, passwordKept);
    node.SetValue(kAccountPercentage, DoubleToText(account.AccountPercentage()));
    node.SetValue(kDataDate, account.DataDate());
    node.SetValue(kLastDaySales, DoubleToText(account.LastDaySales()));
    node.SetValue(kLastPeriodSales, DoubleToText(account.LastPeriodSales()));
    node.SetValue(kNotifyEmails, account.NotifyEmails());
}

void TallivoxProject::writeAccountCredentials(XmlNode& node, const CBAccount& account, int position, bool passwordKept)
{
    writeEncoded(node, kAccountLogin, account.AccountLogin(), position);
    writeEncoded(node, kAccountNick, account.AccountNick(), position);
    // As with the SMTP password: in the keychain, or else in the file in its older form, never lost.
    const bool inFile = !passwordKept && account.AccountPasswordKnown();
    writeEncoded(node, kAccountPassword, inFile ? account.AccountPassword() : QString(), position);
    if (!account.CredentialKey().isEmpty()) {
        node.SetValue(kCredentialKey, account.CredentialKey());
    }
}

bool TallivoxProject::LoadFromXML(const QString& sFileName)
{
    m_accounts.RemoveAll();
    m_passwordsInFile = 0;
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    const bool loaded = store->LoadFile(sFileName);
    readSettings(*store);
    const int count = store->CountNodes(kAccountItem);
    std::vector<std::shared_ptr<CBAccount>> inKeychain;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CBAccount> account = readAccount(store->NodeAt(kAccountItem, i));
        if (!account->AccountPasswordKnown()) {
            inKeychain.push_back(account);
        } else if (!account->AccountPassword().isEmpty()) {
            ++m_passwordsInFile;
        }
        m_accounts.Add(std::move(account));
    }
    fetchSecrets(inKeychain, !m_smtpPWKnown);
    return loaded;
}

void TallivoxProject::fetchSecrets(const std::vector<std::shared_ptr<CBAccount>>& inKeychain, bool smtpInKeychain)
{
    QStringList keys;
    for (const std::shared_ptr<CBAccount>& account : inKeychain) {
        keys << account->CredentialKey();
    }
    if (smtpInKeychain) {
        keys << m_smtpCredentialKey;
    }
    if (keys.isEmpty()) {
        // Nothing to read, but the start must still know whether there is a keychain, to tell the user.
        m_secrets.probe();
        return;
    }
    // A secret that cannot be read stays unknown, and so it is not written back over the stored one.
    const std::vector<std::optional<QString>> secrets = m_secrets.readAll(keys);
    for (std::size_t i = 0; i < inKeychain.size(); ++i) {
        if (secrets[i]) {
            inKeychain[i]->setAccountPassword(*secrets[i]);
        }
    }
    if (smtpInKeychain && secrets.back()) {
        setSMTPPW(*secrets.back());
    }
}

void TallivoxProject::readSettings(const XmlStore& store)
{
    readInteger(store, kCheckInterval, m_checkInterval);
    readBoolean(store, kEnableEmail, m_enableEmail);
    readBoolean(store, kMinimizeToTray, m_minimizeToTray);
    readBoolean(store, kPlaySound, m_playSound);
    readBoolean(store, kAutoUpdate, m_autoUpdate);
    readDateTime(store, kLastUpdateCheck, m_lastUpdateCheck);
    readText(store, kSMTPHost, m_smtpHost);
    readInteger(store, kSMTPPort, m_smtpPort);
    readText(store, kSMTPUser, m_smtpUser);
    readSmtpPassword(store);
    readText(store, kSMTPSubject, m_smtpSubject);
    readText(store, kSMTPBody, m_smtpBody);
}

void TallivoxProject::readSmtpPassword(const XmlStore& store)
{
    m_smtpCredentialKey = store.GetValue(kSMTPCredentialKey).value_or(QString());
    const std::optional<QString> inFile = store.GetValue(kSMTPPW);
    // A file written without a keychain, or by an older program, holds the password itself; that one wins.
    if (!m_smtpCredentialKey.isEmpty() && inFile.value_or(QString()).isEmpty()) {
        m_smtpPW.clear();
        m_smtpPWKnown = false;
        return;
    }
    if (inFile) {
        setSMTPPW(*inFile);
        m_passwordsInFile += inFile->isEmpty() ? 0 : 1;
    }
}

std::shared_ptr<CBAccount> TallivoxProject::readAccount(const XmlNode* node)
{
    // A node the store cannot give still counts: the account is added with what could be read, here nothing.
    auto account = std::make_shared<CBAccount>();
    if (node == nullptr) {
        return account;
    }
    readAccountCredentials(*node, *account);
    if (const std::optional<double> value = readNumber(*node, kAccountPercentage)) {
        account->setAccountPercentage(*value);
    }
    if (const std::optional<QString> value = node->GetValue(kDataDate)) {
        account->setDataDate(*value);
    }
    if (const std::optional<double> value = readNumber(*node, kLastDaySales)) {
        account->setLastDaySales(*value);
    }
    if (const std::optional<double> value = readNumber(*node, kLastPeriodSales)) {
        account->setLastPeriodSales(*value);
    }
    if (const std::optional<QString> value = node->GetValue(kNotifyEmails)) {
        account->setNotifyEmails(*value);
    }
    return account;
}

void TallivoxProject::readAccountCredentials(const XmlNode& node, CBAccount& account)
{
    if (const std::optional<QString> value = readEncoded(node, kAccountLogin)) {
        account.setAccountLogin(*value);
    }
    if (const std::optional<QString> value = readEncoded(node, kAccountNick)) {
        account.setAccountNick(*value);
    }
    account.setCredentialKey(node.GetValue(kCredentialKey).value_or(QString()));
    const std::optional<QString> inFile = readEncoded(node, kAccountPassword);
    // As with the SMTP password: a password in the file wins; an empty one means the keychain has it.
    if (!account.CredentialKey().isEmpty() && inFile.value_or(QString()).isEmpty()) {
        account.forgetAccountPassword();
        return;
    }
    if (inFile) {
        account.setAccountPassword(*inFile);
    }
}

bool TallivoxProject::LoadFromFile(const QString& sFileName)
{
    const QString content = DecodeText(ReadTextFile(sFileName));
    if (content.isEmpty()) {
        return false;
    }
    const QStringList lines = content.split(QStringLiteral("\r\n"));
    if (!takeLegacySettings(lines)) {
        return false;
    }
    // A record counts when its first line lies at least two lines before the last: that reads every whole record
    // of a text ending in up to two empty lines.
    const qsizetype last = lines.size() - 1;
    for (qsizetype first = 10; first <= last - 2; first += 8) {
        std::shared_ptr<CBAccount> account = legacyAccount(lines, first);
        if (!account) {
            return false;
        }
        m_accounts.Add(std::move(account));
    }
    return true;
}

bool TallivoxProject::takeLegacySettings(const QStringList& lines)
{
    // Line by line, in file order: the first line that is missing or not of its kind ends the import.
    const auto line = [&lines](qsizetype index) -> std::optional<QString> {
        if (index >= lines.size()) {
            return std::nullopt;
        }
        return lines[index];
    };
    const auto takeBoolean = [&line](qsizetype index, bool& target) {
        const std::optional<QString> text = line(index);
        const std::optional<bool> value = text ? TextToBoolean(*text) : std::nullopt;
        if (value) {
            target = *value;
        }
        return value.has_value();
    };
    const auto takeText = [&line](qsizetype index, QString& target) {
        const std::optional<QString> text = line(index);
        if (text) {
            target = *text;
        }
        return text.has_value();
    };

    const std::optional<qint32> interval = line(0) ? TextToInteger(*line(0)) : std::nullopt;
    if (!interval) {
        return false;
    }
    m_checkInterval = *interval;
    if (!takeBoolean(1, m_enableEmail) || !takeBoolean(2, m_minimizeToTray) || !takeBoolean(3, m_playSound) ||
        !takeText(4, m_smtpHost)) {
        return false;
    }
    if (!line(5) || !setSMTPPort(*line(5))) {
        return false;
    }
    return takeText(6, m_smtpUser) && takeText(7, m_smtpPW) && takeText(8, m_smtpSubject) && takeText(9, m_smtpBody);
}

std::shared_ptr<CBAccount> TallivoxProject::legacyAccount(const QStringList& lines, qsizetype first)
{
    if (first + 7 >= lines.size()) {
        return nullptr;
    }
    const std::optional<double> percentage = TextToDouble(lines[first + 3]);
    const std::optional<double> daySales = TextToDouble(lines[first + 5]);
    const std::optional<double> periodSales = TextToDouble(lines[first + 6]);
    if (!percentage || !daySales || !periodSales) {
        return nullptr;
    }
    auto account = std::make_shared<CBAccount>();
    account->setAccountLogin(lines[first]);
    account->setAccountNick(lines[first + 1]);
    account->setAccountPassword(lines[first + 2]);
    account->setAccountPercentage(*percentage);
    account->setDataDate(lines[first + 4]);
    account->setLastDaySales(*daySales);
    account->setLastPeriodSales(*periodSales);
    account->setNotifyEmails(lines[first + 7]);
    return account;
}
