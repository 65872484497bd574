#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One monitored vendor account. A plain holder: the dialogs validate what they write into it.
class CBAccount {
public:
    QString AccountNick() const { return m_accountNick; }
    void setAccountNick(const QString& sNew) { m_accountNick = sNew; }

    QString AccountLogin() const { return m_accountLogin; }
    void setAccountLogin(const QString& sNew) { m_accountLogin = sNew; }

    QString AccountPassword() const { return m_accountPassword; }
    void setAccountPassword(const QString& sNew);

    // The user's share of the account's sales, in percent.
    double AccountPercentage() const { return m_accountPercentage; }
    void setAccountPercentage(double dNew) { m_accountPercentage = dNew; }

    // Addresses separated by commas, as the user typed them.
    QString NotifyEmails() const { return m_notifyEmails; }
    void setNotifyEmails(const QString& sNew) { m_notifyEmails = sNew; }

    // Carried through the files; nothing else uses it.
    QString DataDate() const { return m_dataDate; }
    void setDataDate(const QString& sNew) { m_dataDate = sNew; }

    // The whole account's figures as last read, before the user's share is applied.
    double LastDaySales() const { return m_lastDaySales; }
    void setLastDaySales(double dNew) { m_lastDaySales = dNew; }

    double LastPeriodSales() const { return m_lastPeriodSales; }
    void setLastPeriodSales(double dNew) { m_lastPeriodSales = dNew; }

    // The account's read-only key for the marketplace's reporting API. An account with one is read through the API,
    // and its login then holds the account's nickname at the service; one without signs in with its password.
    // Kept like the password: in the keychain under a key of its own, and unknown until the keychain gives it.
    QString AccountApiKey() const { return m_accountApiKey; }
    void setAccountApiKey(const QString& sNew);
    bool AccountApiKeyKnown() const { return m_accountApiKeyKnown; }
    void forgetAccountApiKey();
    QString ApiCredentialKey() const { return m_apiCredentialKey; }
    void setApiCredentialKey(const QString& sNew) { m_apiCredentialKey = sNew; }
    // Read through the API: the account has a key, known or still in the keychain.
    bool UsesApi() const { return !m_accountApiKeyKnown || !m_accountApiKey.isEmpty(); }
    // Every secret the account's reading needs is known.
    bool CredentialsKnown() const { return UsesApi() ? m_accountApiKeyKnown : m_accountPasswordKnown; }

    // The account's pay periods, which end on a Wednesday 00:00 at the service: every other week (the default),
    // counted from the day one of them began, or every week.
    bool PayPeriodWeekly() const { return m_payPeriodWeekly; }
    void setPayPeriodWeekly(bool bNew) { m_payPeriodWeekly = bNew; }
    QDate PayPeriodStart() const { return m_payPeriodStart; }
    void setPayPeriodStart(const QDate& dNew) { m_payPeriodStart = dNew; }
    // When the figures above were last read from the account page; null when not known (never read, or read by a
    // program that did not keep it). It tells the service day and pay period the figures belong to.
    QDateTime LastReadTime() const { return m_lastReadTime; }
    void setLastReadTime(const QDateTime& dNew) { m_lastReadTime = dNew; }

    // Not one of the account's own values: where its password is kept between runs. The key names the account's
    // entry in the system keychain, given once and kept in the project file. A password that could not be read
    // from there is not known, and an unknown password is never written back over the stored one.
    QString CredentialKey() const { return m_credentialKey; }
    void setCredentialKey(const QString& sNew) { m_credentialKey = sNew; }
    bool AccountPasswordKnown() const { return m_accountPasswordKnown; }
    void forgetAccountPassword();

private:
    QString m_accountNick;
    QString m_accountLogin;
    QString m_accountPassword;
    double m_accountPercentage = 0.0;
    QString m_notifyEmails;
    QString m_dataDate;
    double m_lastDaySales = 0.0;
    double m_lastPeriodSales = 0.0;
    QDateTime m_lastReadTime;
    QString m_credentialKey;
    bool m_accountPasswordKnown = true;
    QString m_accountApiKey;
    bool m_accountApiKeyKnown = true;
    QString m_apiCredentialKey;
    bool m_payPeriodWeekly = false;
    QDate m_payPeriodStart;
};
