#pragma once

#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include <QStringList>

// An older project file for the program to start with: account passwords encoded, the SMTP password plain, as a
// project that has no keychain writes it.
namespace ProjectFixtures {

inline const QStringList kPasswords = {QStringLiteral("Secret-One"), QStringLiteral("p\u00e4ss 2 w\u00f6rd"),
                                       QStringLiteral("odd7pw!")};
inline const QString kSmtpPassword = QStringLiteral("smtp-Secret-9");

// Three accounts with the passwords above, and an SMTP user with the SMTP password.
inline void FillProject(TallivoxProject& project)
{
    for (int i = 0; i < kPasswords.size(); ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(QStringLiteral("nick%1").arg(i + 1));
        account->setAccountLogin(QStringLiteral("login%1").arg(i + 1));
        account->setAccountPassword(kPasswords[i]);
        account->setAccountPercentage(50);
        project.Accounts().Add(account);
    }
    project.setSMTPUser(QStringLiteral("mailer"));
    project.setSMTPPW(kSmtpPassword);
}

inline bool WriteOlderProjectFile(const QString& fileName)
{
    TallivoxProject project;
    FillProject(project);
    return project.SaveToXML(fileName);
}

// Neither any of the passwords nor its encoded form in the bytes.
inline bool HoldsNoSecret(const QByteArray& bytes, const QStringList& passwords = kPasswords)
{
    for (const QString& password : passwords) {
        if (bytes.contains(password.toUtf8()) || bytes.contains(EncodeText(password).toUtf8())) {
            return false;
        }
    }
    return !bytes.contains(kSmtpPassword.toUtf8());
}

// Every password in the file's older form.
inline bool HoldsOlderForm(const QByteArray& bytes)
{
    for (const QString& password : kPasswords) {
        if (!bytes.contains(EncodeText(password).toUtf8())) {
            return false;
        }
    }
    return bytes.contains(kSmtpPassword.toUtf8());
}

} // namespace ProjectFixtures
