#pragma once

#include <QString>

#include <optional>

// The three figures of the service's account page. A figure whose markers are missing, or whose text is no
// number, is absent: what depends on it stays as it was.
struct AccountPageFigures {
    std::optional<double> payPeriod;
    std::optional<double> today;
    // Today's sales exactly as the page wrote them: the sale e-mail quotes the page.
    QString todayText;
    // The hour part of the service's clock as written; midnight's hour reads 0.
    std::optional<qint16> serviceHour;
    // A figure is a number no real page shows (beyond the largest amount, or finer than cents): the page is not
    // the service's, and nothing of it may count.
    bool outOfRange = false;
};

// Cuts the figures out of the account page's body markup. Changes nothing and cannot fail.
AccountPageFigures readAccountPageFigures(const QString& markup);
