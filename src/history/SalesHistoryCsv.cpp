/*
 * Turns a list of days into CSV bytes and builds a file name from an account name and a date
 * range. write hands text's finished bytes to the atomic private save, so the whole body exists in
 * memory before anything touches the disk.
 */
#include "history/SalesHistoryCsv.h"

#include "base/SaveFile.h"

#include <QStringList>

QByteArray SalesHistoryCsv::text(const std::vector<DailySales::Day>& days)
{
    // The header row is always there. An empty list gives just the header line with its CR LF.
    QStringList lines{QStringLiteral("Date,Your Share,Pay Period")};
    for (const DailySales::Day& day : days) {
        // QString::number ignores the locale: a dot, never a group separator.
        lines << QStringLiteral("%1,%2,%3")
                     .arg(day.date.toString(Qt::ISODate), QString::number(day.share, 'f', 2),
                          day.newPeriod ? QStringLiteral("New period") : QString());
    }
    // join puts no break after the last row, so one more CR LF is added: two days give three
    // lines, each ending in CR LF.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString SalesHistoryCsv::fileName(const QString& account, const QDate& first, const QDate& last)
{
    // simplified trims both ends and turns each run of whitespace into one space, so "  My   Shop
    // " becomes "My Shop".
    QString name = account.simplified();
    for (QChar& character : name) {
        // Folder separators, what Windows refuses, and dots that would hide the file or climb out of its folder.
        if (character.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(character)) {
            character = QLatin1Char('_');
        }
    }
    // Leading dots go one at a time: "..x" becomes "x", and a name made only of dots ends up
    // empty.
    while (name.startsWith(QLatin1Char('.'))) {
        name.remove(0, 1);
    }
    // A name left empty by the steps above still gives a usable file name.
    if (name.isEmpty()) {
        name = QStringLiteral("Account");
    }
    return QStringLiteral("%1 sales %2 to %3.csv").arg(name, first.toString(Qt::ISODate), last.toString(Qt::ISODate));
}

bool SalesHistoryCsv::write(const QString& sFileName, const std::vector<DailySales::Day>& days, QString* error)
{
    return SaveFileAtomically(sFileName, text(days), FilePrivacy::Personal, error);
}
