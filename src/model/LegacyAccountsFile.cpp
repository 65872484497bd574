#include "model/LegacyAccountsFile.h"

#include "base/RegionalText.h"
#include "base/TextFiles.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include <functional>

bool LegacyAccountsFile::takeOver(TallivoxProject& project, const QString& sFileName)
{
    const QString content = DecodeText(ReadTextFile(sFileName));
    // Empty text imports nothing and leaves the project as it was.
    if (content.isEmpty()) {
        return false;
    }
    // Only CR LF breaks lines; a lone LF stays inside a line.
    const QStringList lines = content.split(QStringLiteral("\r\n"));
    if (!takeSettings(project, lines)) {
        return false;
    }
    // A record counts when its first line lies at least two lines before the last: that reads every whole record
    // of a text ending in up to two empty lines.
    const qsizetype last = lines.size() - 1;
    for (qsizetype first = 10; first <= last - 2; first += 8) {
        std::shared_ptr<CBAccount> taken = account(lines, first);
        // A bad record ends the import, and the accounts added before it stay.
        if (!taken) {
            return false;
        }
        project.Accounts().Add(std::move(taken));
    }
    return true;
}

bool LegacyAccountsFile::takeSettings(TallivoxProject& project, const QStringList& lines)
{
    // Line by line, in file order: the first line that is missing or not of its kind ends the import.
    const auto line = [&lines](qsizetype index) -> std::optional<QString> {
        if (index >= lines.size()) {
            return std::nullopt;
        }
        return lines[index];
    };
    const auto takeBoolean = [&line](qsizetype index, const std::function<void(bool)>& set) {
        const std::optional<QString> text = line(index);
        const std::optional<bool> value = text ? TextToBoolean(*text) : std::nullopt;
        if (value) {
            set(*value);
        }
        return value.has_value();
    };
    const auto takeText = [&line](qsizetype index, const std::function<void(const QString&)>& set) {
        const std::optional<QString> text = line(index);
        if (text) {
            set(*text);
        }
        return text.has_value();
    };

    const std::optional<qint32> interval = line(0) ? TextToInteger(*line(0)) : std::nullopt;
    if (!interval) {
        return false;
    }
    project.setCheckInterval(*interval);
    if (!takeBoolean(1, [&](bool bNew) { project.setEnableEmail(bNew); }) ||
        !takeBoolean(2, [&](bool bNew) { project.setMinimizeToTray(bNew); }) ||
        !takeBoolean(3, [&](bool bNew) { project.setPlaySound(bNew); }) ||
        !takeText(4, [&](const QString& sNew) { project.setSMTPHost(sNew); })) {
        return false;
    }
    // The port is passed as text, and a refusal from setSMTPPort ends the import just like a
    // missing line.
    if (!line(5) || !project.setSMTPPort(*line(5))) {
        return false;
    }
    // && stops at the first missing line, so the settings after it keep their values.
    return takeText(6, [&](const QString& sNew) { project.setSMTPUser(sNew); }) &&
           takeText(7, [&](const QString& sNew) { project.setSMTPPW(sNew); }) &&
           takeText(8, [&](const QString& sNew) { project.setSMTPSubject(sNew); }) &&
           takeText(9, [&](const QString& sNew) { project.setSMTPBody(sNew); });
}

std::shared_ptr<CBAccount> LegacyAccountsFile::account(const QStringList& lines, qsizetype first)
{
    // All eight lines, first to first + 7, must exist. With 15 lines the loop still tries first
    // 10, and the import fails here instead of skipping the cut-short record.
    if (first + 7 >= lines.size()) {
        return nullptr;
    }
    // The three numbers are checked before any account is made, so a bad one creates nothing.
    const std::optional<double> percentage = TextToDouble(lines[first + 3]);
    const std::optional<double> daySales = TextToDouble(lines[first + 5]);
    const std::optional<double> periodSales = TextToDouble(lines[first + 6]);
    if (!percentage || !daySales || !periodSales) {
        return nullptr;
    }
    auto account = std::make_shared<CBAccount>();
    account->setAccountLogin(lines[first]);
    account->setAccountNick(lines[first + 1]);
    // setAccountPassword also marks the imported password as known.
    account->setAccountPassword(lines[first + 2]);
    account->setAccountPercentage(*percentage);
    account->setDataDate(lines[first + 4]);
    account->setLastDaySales(*daySales);
    account->setLastPeriodSales(*periodSales);
    account->setNotifyEmails(lines[first + 7]);
    return account;
}
