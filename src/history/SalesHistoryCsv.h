#pragma once

#include "history/DailySales.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The share per day as a CSV file for a spreadsheet: a header row, then one row a day, oldest first, the date as
// yyyy-MM-dd and the amount with a plain dot and no currency sign or grouping, whatever the locale; lines end in
// CR LF, as the CSV format has them.
class SalesHistoryCsv {
public:
    static QByteArray text(const std::vector<DailySales::Day>& days);
    // The name offered for the file of `account`'s days from `first` to `last`: it names both, with no character
    // that a file name cannot hold on the desktops the program runs on.
    static QString fileName(const QString& account, const QDate& first, const QDate& last);
    // Writes the file whole or not at all, readable by its owner alone. False when it could not be written; `error`
    // then says why in the system's words.
    static bool write(const QString& sFileName, const std::vector<DailySales::Day>& days, QString* error = nullptr);
};
