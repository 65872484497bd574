#include "model/ProjectFileMapping.h"

#include "base/RegionalText.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"
#include "platform/XmlStore.h"

#include <QHash>
#include <QStringList>

namespace {

const QString kRootName = QStringLiteral("TallivoxProject");
const QString kAccountItem = QStringLiteral("AccountItem");

const QString kCheckInterval = QStringLiteral("CheckInterval");
const QString kEnableEmail = QStringLiteral("EnableEmail");
const QString kMinimizeToTray = QStringLiteral("MinimizeToTray");
const QString kPlaySound = QStringLiteral("PlaySound");
const QString kShowDesktopNotifications = QStringLiteral("ShowDesktopNotifications");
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
// The reporting API's key, encoded like the password and only where no keychain took it, the keychain's name for
// it, and the account's pay periods.
const QString kAccountApiKey = QStringLiteral("AccountApiKey");
const QString kApiCredentialKey = QStringLiteral("ApiCredentialKey");
const QString kPayPeriodWeekly = QStringLiteral("PayPeriodWeekly");
const QString kPayPeriodStart = QStringLiteral("PayPeriodStart");
// The alerts beyond the sale's own. Times of day as "HH:mm" and days as ISO 8601 dates, the same in every locale.
const QString kQuietHours = QStringLiteral("QuietHours");
const QString kQuietFrom = QStringLiteral("QuietFrom");
const QString kQuietTo = QStringLiteral("QuietTo");
const QString kDailyGoalAlert = QStringLiteral("DailyGoalAlert");
const QString kDailyGoal = QStringLiteral("DailyGoal");
const QString kRecordDayAlert = QStringLiteral("RecordDayAlert");
const QString kDailyDigest = QStringLiteral("DailyDigest");
const QString kDigestHour = QStringLiteral("DigestHour");
const QString kProblemAlerts = QStringLiteral("ProblemAlerts");
const QString kGoalToldOn = QStringLiteral("GoalToldOn");
const QString kRecordToldOn = QStringLiteral("RecordToldOn");
const QString kDigestSentOn = QStringLiteral("DigestSentOn");
const QString kTimeOfDayFormat = QStringLiteral("HH:mm");
// A moment, not a regional text: in UTC, as ISO 8601 writes it, so that it names the same instant in every zone.
const QString kLastReadTime = QStringLiteral("LastReadTime");

// The file's texts as the regional settings write them; nothing when a text is not of its kind.
template <typename T> std::optional<T> fromText(const QString& text);
template <> std::optional<QString> fromText(const QString& text)
{
    return text;
}
template <> std::optional<qint32> fromText(const QString& text)
{
    return TextToInteger(text);
}
template <> std::optional<bool> fromText(const QString& text)
{
    return TextToBoolean(text);
}
template <> std::optional<double> fromText(const QString& text)
{
    return TextToDouble(text);
}
template <> std::optional<QDateTime> fromText(const QString& text)
{
    return TextToDateTime(text);
}

// One loading step: the value under `key`, or nothing when it is missing or not of its kind.
template <typename T> std::optional<T> readValue(const XmlNode& node, const QString& key)
{
    const std::optional<QString> text = node.GetValue(key);
    return text ? fromText<T>(*text) : std::nullopt;
}

// The same into a setting, which stays as it was without a value.
template <typename T> void readValue(const XmlNode& node, const QString& key, T& target)
{
    if (const std::optional<T> value = readValue<T>(node, key)) {
        target = *value;
    }
}

void readTimeOfDay(const XmlNode& node, const QString& key, QTime& target)
{
    const QTime time = QTime::fromString(node.GetValue(key).value_or(QString()).trimmed(), kTimeOfDayFormat);
    if (time.isValid()) {
        target = time;
    }
}

void readDay(const XmlNode& node, const QString& key, QDate& target)
{
    const QDate day = QDate::fromString(node.GetValue(key).value_or(QString()).trimmed(), Qt::ISODate);
    if (day.isValid()) {
        target = day;
    }
}

void writeDay(XmlNode& node, const QString& key, const QDate& day)
{
    if (day.isValid()) {
        node.SetValue(key, day.toString(Qt::ISODate));
    }
}

std::optional<QString> readEncoded(const XmlNode& node, const QString& key)
{
    if (const std::optional<QString> text = readValue<QString>(node, key)) {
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

bool ProjectFileMapping::save(const QString& sFileName, QString* error, bool toKeychain)
{
    const StoredSecrets stored = storeSecrets(toKeychain);
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    store->NewDocument(kRootName);
    writeSettings(*store, stored.smtpKept);
    const CBAccounts& accounts = m_project.Accounts();
    for (int position = 1; position <= accounts.Count(); ++position) {
        XmlNode* node = store->AddNode(kAccountItem, QString());
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        writeAccount(*node, account ? *account : CBAccount(), position,
                     account && stored.accountsKept.contains(account.get()),
                     account && stored.apiKeysKept.contains(account.get()));
    }
    if (!store->SaveFile(sFileName, FilePrivacy::Personal, error)) {
        return false;
    }
    // Only now that no file names them any more: the old file still did until it was replaced.
    if (toKeychain) {
        m_project.m_secrets.forgetAllBut(stored.keysInUse);
    }
    return true;
}

ProjectFileMapping::StoredSecrets ProjectFileMapping::storeSecrets(bool toKeychain)
{
    StoredSecrets stored;
    // Without any keychain the file keeps the older form exactly, keys and all; a save that does not ask the
    // keychain makes no key that nothing is stored under.
    const bool giveKeys = m_project.m_secrets.hasKeychain() && toKeychain;
    QHash<QString, QString> secrets;
    std::vector<const CBAccount*> owners;
    const CBAccounts& accounts = m_project.Accounts();
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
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
        // Two accounts under one key (a file edited by hand): the first one's password goes to the keychain.
        if (account->AccountPasswordKnown() && !secrets.contains(account->CredentialKey())) {
            secrets.insert(account->CredentialKey(), account->AccountPassword());
        }
        if (account->AccountPasswordKnown()) {
            owners.push_back(account.get());
        }
    }
    std::vector<const CBAccount*> keyOwners;
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (!account || !account->UsesApi()) {
            continue;
        }
        if (account->ApiCredentialKey().isEmpty() && giveKeys) {
            account->setApiCredentialKey(ProjectSecrets::NewKey(QStringLiteral("apikey")));
        }
        if (account->ApiCredentialKey().isEmpty()) {
            continue;
        }
        stored.keysInUse.insert(account->ApiCredentialKey());
        if (account->AccountApiKeyKnown() && !secrets.contains(account->ApiCredentialKey())) {
            secrets.insert(account->ApiCredentialKey(), account->AccountApiKey());
            keyOwners.push_back(account.get());
        }
    }
    QString& smtpKey = m_project.m_smtpCredentialKey;
    if (smtpKey.isEmpty() && giveKeys) {
        smtpKey = ProjectSecrets::NewKey(QStringLiteral("smtp"));
    }
    const bool writeSmtp = !smtpKey.isEmpty() && m_project.m_smtpPWKnown;
    if (!smtpKey.isEmpty()) {
        stored.keysInUse.insert(smtpKey);
    }
    if (writeSmtp) {
        secrets.insert(smtpKey, m_project.m_smtpPW);
    }
    const QSet<QString> kept =
        toKeychain ? m_project.m_secrets.writeAll(secrets) : m_project.m_secrets.heldAlready(secrets);
    // A password counts as kept only where the keychain holds that very password: any other stays in the file.
    const auto keeps = [&](const QString& key, const QString& password) {
        return kept.contains(key) && secrets.value(key) == password;
    };
    for (const CBAccount* owner : owners) {
        if (keeps(owner->CredentialKey(), owner->AccountPassword())) {
            stored.accountsKept.insert(owner);
        }
    }
    for (const CBAccount* owner : keyOwners) {
        if (keeps(owner->ApiCredentialKey(), owner->AccountApiKey())) {
            stored.apiKeysKept.insert(owner);
        }
    }
    stored.smtpKept = writeSmtp && keeps(smtpKey, m_project.m_smtpPW);
    return stored;
}

void ProjectFileMapping::writeSettings(XmlStore& store, bool smtpPasswordKept) const
{
    const TallivoxProject& project = m_project;
    store.SetValue(kCheckInterval, IntegerToText(project.m_checkInterval));
    store.SetValue(kEnableEmail, BooleanToText(project.m_enableEmail));
    store.SetValue(kMinimizeToTray, BooleanToText(project.m_minimizeToTray));
    store.SetValue(kPlaySound, BooleanToText(project.m_playSound));
    store.SetValue(kShowDesktopNotifications, BooleanToText(project.m_showDesktopNotifications));
    store.SetValue(kAutoUpdate, BooleanToText(project.m_autoUpdate));
    store.SetValue(kLastUpdateCheck, DateTimeToText(project.m_lastUpdateCheck));
    store.SetValue(kSMTPHost, project.m_smtpHost);
    store.SetValue(kSMTPPort, IntegerToText(project.m_smtpPort));
    store.SetValue(kSMTPUser, project.m_smtpUser);
    writeSmtpPassword(store, smtpPasswordKept);
    store.SetValue(kSMTPSubject, project.m_smtpSubject);
    store.SetValue(kSMTPBody, project.m_smtpBody);
    writeAlerts(store);
}

void ProjectFileMapping::writeAlerts(XmlStore& store) const
{
    const AlertSettings& alerts = m_project.m_alerts;
    store.SetValue(kQuietHours, BooleanToText(alerts.quietHours));
    store.SetValue(kQuietFrom, alerts.quietFrom.toString(kTimeOfDayFormat));
    store.SetValue(kQuietTo, alerts.quietTo.toString(kTimeOfDayFormat));
    store.SetValue(kDailyGoalAlert, BooleanToText(alerts.dailyGoalAlert));
    store.SetValue(kDailyGoal, DoubleToText(alerts.dailyGoal));
    store.SetValue(kRecordDayAlert, BooleanToText(alerts.recordDayAlert));
    store.SetValue(kDailyDigest, BooleanToText(alerts.dailyDigest));
    store.SetValue(kDigestHour, IntegerToText(alerts.digestHour));
    store.SetValue(kProblemAlerts, BooleanToText(alerts.problemAlerts));
    writeDay(store, kGoalToldOn, alerts.goalToldOn);
    writeDay(store, kRecordToldOn, alerts.recordToldOn);
    writeDay(store, kDigestSentOn, alerts.digestSentOn);
}

void ProjectFileMapping::readAlerts(const XmlStore& store)
{
    AlertSettings& alerts = m_project.m_alerts;
    readValue(store, kQuietHours, alerts.quietHours);
    readTimeOfDay(store, kQuietFrom, alerts.quietFrom);
    readTimeOfDay(store, kQuietTo, alerts.quietTo);
    readValue(store, kDailyGoalAlert, alerts.dailyGoalAlert);
    // A goal of nothing or less would be reached by every day, before any sale.
    if (const std::optional<double> goal = readValue<double>(store, kDailyGoal); goal && *goal > 0) {
        alerts.dailyGoal = *goal;
    }
    readValue(store, kRecordDayAlert, alerts.recordDayAlert);
    readValue(store, kDailyDigest, alerts.dailyDigest);
    if (const std::optional<qint32> hour = readValue<qint32>(store, kDigestHour); hour && *hour >= 0 && *hour <= 23) {
        alerts.digestHour = *hour;
    }
    readValue(store, kProblemAlerts, alerts.problemAlerts);
    readDay(store, kGoalToldOn, alerts.goalToldOn);
    readDay(store, kRecordToldOn, alerts.recordToldOn);
    readDay(store, kDigestSentOn, alerts.digestSentOn);
}

void ProjectFileMapping::writeSmtpPassword(XmlStore& store, bool kept) const
{
    // A password the keychain took is not in the file; one it did not take stays there (plain, as the older form
    // has it) rather than being lost; one that was never read is written nowhere.
    store.SetValue(kSMTPPW, kept || !m_project.m_smtpPWKnown ? QString() : m_project.m_smtpPW);
    if (!m_project.m_smtpCredentialKey.isEmpty()) {
        store.SetValue(kSMTPCredentialKey, m_project.m_smtpCredentialKey);
    }
}

void ProjectFileMapping::writeAccount(XmlNode& node, const CBAccount& account, int position, bool passwordKept,
                                      bool apiKeyKept)
{
    writeAccountCredentials(node, account, position, passwordKept);
    node.SetValue(kAccountPercentage, DoubleToText(account.AccountPercentage()));
    node.SetValue(kDataDate, account.DataDate());
    node.SetValue(kLastDaySales, DoubleToText(account.LastDaySales()));
    node.SetValue(kLastPeriodSales, DoubleToText(account.LastPeriodSales()));
    node.SetValue(kNotifyEmails, account.NotifyEmails());
    if (account.LastReadTime().isValid()) {
        node.SetValue(kLastReadTime, account.LastReadTime().toUTC().toString(Qt::ISODate));
    }
    writeApiValues(node, account, position, apiKeyKept);
}

void ProjectFileMapping::writeApiValues(XmlNode& node, const CBAccount& account, int position, bool apiKeyKept)
{
    // An account without a key and with the default pay periods writes nothing new: its node is as before.
    if (account.UsesApi()) {
        const bool inFile = !apiKeyKept && account.AccountApiKeyKnown();
        writeEncoded(node, kAccountApiKey, inFile ? account.AccountApiKey() : QString(), position);
        if (!account.ApiCredentialKey().isEmpty()) {
            node.SetValue(kApiCredentialKey, account.ApiCredentialKey());
        }
    }
    if (account.PayPeriodWeekly()) {
        node.SetValue(kPayPeriodWeekly, BooleanToText(true));
    }
    if (account.PayPeriodStart().isValid()) {
        node.SetValue(kPayPeriodStart, DateTimeToText(account.PayPeriodStart().startOfDay()));
    }
}

void ProjectFileMapping::readApiValues(const XmlNode& node, CBAccount& account)
{
    account.setApiCredentialKey(readValue<QString>(node, kApiCredentialKey).value_or(QString()));
    const std::optional<QString> inFile = readEncoded(node, kAccountApiKey);
    if (!account.ApiCredentialKey().isEmpty() && inFile.value_or(QString()).isEmpty()) {
        account.forgetAccountApiKey();
    } else if (inFile) {
        account.setAccountApiKey(*inFile);
    }
    if (const std::optional<bool> weekly = readValue<bool>(node, kPayPeriodWeekly)) {
        account.setPayPeriodWeekly(*weekly);
    }
    if (const std::optional<QDateTime> start = readValue<QDateTime>(node, kPayPeriodStart)) {
        account.setPayPeriodStart(start->date());
    }
}

void ProjectFileMapping::writeAccountCredentials(XmlNode& node, const CBAccount& account, int position,
                                                 bool passwordKept)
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

bool ProjectFileMapping::load(const QString& sFileName)
{
    CBAccounts& accounts = m_project.Accounts();
    accounts.RemoveAll();
    m_project.m_passwordsInFile = 0;
    const std::unique_ptr<XmlStore> store = NewXmlStore();
    const bool loaded = store->LoadFile(sFileName);
    readSettings(*store);
    const int count = store->CountNodes(kAccountItem);
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CBAccount> account = readAccount(store->NodeAt(kAccountItem, i));
        if (account->AccountPasswordKnown() && !account->AccountPassword().isEmpty()) {
            ++m_project.m_passwordsInFile;
        }
        accounts.Add(std::move(account));
    }
    if (m_project.m_secrets.readsAtLoad()) {
        fetchSecrets(unknownSecrets());
    }
    return loaded;
}

QStringList ProjectFileMapping::UnknownSecrets::keys() const
{
    QStringList keys;
    for (const std::shared_ptr<CBAccount>& account : accounts) {
        keys << account->CredentialKey();
    }
    for (const std::shared_ptr<CBAccount>& account : apiAccounts) {
        keys << account->ApiCredentialKey();
    }
    if (!smtpKey.isEmpty()) {
        keys << smtpKey;
    }
    return keys;
}

ProjectFileMapping::UnknownSecrets ProjectFileMapping::unknownSecrets() const
{
    UnknownSecrets unknown;
    const CBAccounts& accounts = m_project.Accounts();
    for (int position = 1; position <= accounts.Count(); ++position) {
        std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (!account->AccountApiKeyKnown()) {
            unknown.apiAccounts.push_back(account);
        }
        if (!account->AccountPasswordKnown()) {
            unknown.accounts.push_back(std::move(account));
        }
    }
    if (!m_project.m_smtpPWKnown) {
        unknown.smtpKey = m_project.m_smtpCredentialKey;
    }
    return unknown;
}

void ProjectFileMapping::fetchSecrets(const UnknownSecrets& unknown)
{
    const QStringList keys = unknown.keys();
    if (keys.isEmpty()) {
        // Nothing to read, but the start must still know whether there is a keychain, to tell the user.
        m_project.m_secrets.probe();
        return;
    }
    // A secret that cannot be read stays unknown, and so it is not written back over the stored one.
    takeSecrets(m_project, unknown, m_project.m_secrets.readAll(keys));
}

void ProjectFileMapping::fetchSecretsLater(QObject* context, std::function<void()> done)
{
    UnknownSecrets unknown = unknownSecrets();
    const QStringList keys = unknown.keys();
    TallivoxProject* project = &m_project;
    m_project.m_secrets.readAllLater(
        keys, context,
        [project, unknown = std::move(unknown), done = std::move(done)](const QHash<QString, QString>& secrets) {
            takeSecrets(*project, unknown, secrets);
            done();
        });
}

void ProjectFileMapping::takeSecrets(TallivoxProject& project, const UnknownSecrets& unknown,
                                     const QHash<QString, QString>& secrets)
{
    for (const std::shared_ptr<CBAccount>& account : unknown.accounts) {
        // A password typed in meanwhile wins over what the keychain held.
        if (const auto secret = secrets.constFind(account->CredentialKey());
            secret != secrets.cend() && !account->AccountPasswordKnown()) {
            account->setAccountPassword(*secret);
        }
    }
    for (const std::shared_ptr<CBAccount>& account : unknown.apiAccounts) {
        if (const auto secret = secrets.constFind(account->ApiCredentialKey());
            secret != secrets.cend() && !account->AccountApiKeyKnown()) {
            account->setAccountApiKey(*secret);
        }
    }
    if (const auto secret = secrets.constFind(unknown.smtpKey); !unknown.smtpKey.isEmpty() &&
                                                                secret != secrets.cend() && !project.m_smtpPWKnown &&
                                                                project.m_smtpCredentialKey == unknown.smtpKey) {
        project.setSMTPPW(*secret);
    }
}

void ProjectFileMapping::readSettings(const XmlStore& store)
{
    TallivoxProject& project = m_project;
    readValue(store, kCheckInterval, project.m_checkInterval);
    readValue(store, kEnableEmail, project.m_enableEmail);
    readValue(store, kMinimizeToTray, project.m_minimizeToTray);
    readValue(store, kPlaySound, project.m_playSound);
    readValue(store, kShowDesktopNotifications, project.m_showDesktopNotifications);
    readValue(store, kAutoUpdate, project.m_autoUpdate);
    readValue(store, kLastUpdateCheck, project.m_lastUpdateCheck);
    readValue(store, kSMTPHost, project.m_smtpHost);
    readValue(store, kSMTPPort, project.m_smtpPort);
    readValue(store, kSMTPUser, project.m_smtpUser);
    readSmtpPassword(store);
    readValue(store, kSMTPSubject, project.m_smtpSubject);
    readValue(store, kSMTPBody, project.m_smtpBody);
    readAlerts(store);
}

void ProjectFileMapping::readSmtpPassword(const XmlStore& store)
{
    m_project.m_smtpCredentialKey = store.GetValue(kSMTPCredentialKey).value_or(QString());
    const std::optional<QString> inFile = store.GetValue(kSMTPPW);
    // A file written without a keychain, or by an older program, holds the password itself; that one wins.
    if (!m_project.m_smtpCredentialKey.isEmpty() && inFile.value_or(QString()).isEmpty()) {
        m_project.m_smtpPW.clear();
        m_project.m_smtpPWKnown = false;
        return;
    }
    if (inFile) {
        m_project.setSMTPPW(*inFile);
        m_project.m_passwordsInFile += inFile->isEmpty() ? 0 : 1;
    }
}

std::shared_ptr<CBAccount> ProjectFileMapping::readAccount(const XmlNode* node)
{
    // A node the store cannot give still counts: the account is added with what could be read, here nothing.
    auto account = std::make_shared<CBAccount>();
    if (node == nullptr) {
        return account;
    }
    readAccountCredentials(*node, *account);
    if (const std::optional<double> value = readValue<double>(*node, kAccountPercentage)) {
        account->setAccountPercentage(*value);
    }
    if (const std::optional<QString> value = readValue<QString>(*node, kDataDate)) {
        account->setDataDate(*value);
    }
    if (const std::optional<double> value = readValue<double>(*node, kLastDaySales)) {
        account->setLastDaySales(*value);
    }
    if (const std::optional<double> value = readValue<double>(*node, kLastPeriodSales)) {
        account->setLastPeriodSales(*value);
    }
    if (const std::optional<QString> value = readValue<QString>(*node, kNotifyEmails)) {
        account->setNotifyEmails(*value);
    }
    if (const std::optional<QString> value = readValue<QString>(*node, kLastReadTime)) {
        // A text that is no such moment leaves the time unknown.
        const QDateTime time = QDateTime::fromString(*value, Qt::ISODate);
        account->setLastReadTime(time.isValid() && time.timeSpec() == Qt::UTC ? time : QDateTime());
    }
    readApiValues(*node, *account);
    return account;
}

void ProjectFileMapping::readAccountCredentials(const XmlNode& node, CBAccount& account)
{
    if (const std::optional<QString> value = readEncoded(node, kAccountLogin)) {
        account.setAccountLogin(*value);
    }
    if (const std::optional<QString> value = readEncoded(node, kAccountNick)) {
        account.setAccountNick(*value);
    }
    account.setCredentialKey(readValue<QString>(node, kCredentialKey).value_or(QString()));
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
