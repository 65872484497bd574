#pragma once

#include <QStringList>

#include <memory>

class CBAccount;
class TallivoxProject;

// The account file of older versions, "accounts.dat", taken over once: the whole text encoded, its lines ten
// settings and then eight per account.
class LegacyAccountsFile {
public:
    // Sets the file's settings on `project` and appends its accounts. False at the first line that cannot be read;
    // what was taken over before that point stays, so the caller decides what to keep.
    static bool takeOver(TallivoxProject& project, const QString& sFileName);

private:
    static bool takeSettings(TallivoxProject& project, const QStringList& lines);
    static std::shared_ptr<CBAccount> account(const QStringList& lines, qsizetype first);
};
