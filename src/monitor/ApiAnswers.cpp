/*
 * Parses the reporting API's JSON bodies into plain lists: rootObject checks the document, listOf
 * and amountOf absorb the API's loose shapes, and each public reader decides how strict to be.
 * QuickStats and AccountNicks fail the whole answer when accountData is missing, while Orders
 * skips an order it cannot use and reads a missing orderData as no orders.
 */
#include "monitor/ApiAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// An array, or a lone object standing for an array of one; a missing list (null, or an object of nothing) is
// empty. Nothing for anything else.
std::optional<QJsonArray> listOf(const QJsonValue& value)
{
    if (value.isArray()) {
        return value.toArray();
    }
    if (value.isUndefined() || value.isNull()) {
        return QJsonArray();
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // An object holding an "@nil" key is read as an empty list, whatever else it holds.
        if (object.isEmpty() || object.contains(QLatin1String("@nil"))) {
            return QJsonArray();
        }
        return QJsonArray{object};
    }
    return std::nullopt;
}

// A number, or a number written as text; a missing one (absent, null, an object) is 0. Nothing for anything else.
std::optional<double> amountOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        // NaN or infinity gives nothing rather than a figure.
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
    }
    if (value.isUndefined() || value.isNull() || value.isObject()) {
        return 0.0;
    }
    if (value.isString()) {
        bool ok = false;
        // Surrounding spaces are allowed; a text that does not convert completely, or converts to
        // a non-finite number, gives nothing.
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return std::nullopt;
}

// Text, or nothing for a missing one (an object stands for it).
QString textOf(const QJsonValue& value)
{
    // A number becomes text with up to 15 significant digits, so 12345 gives "12345" and not an
    // exponent form; booleans, arrays and objects give empty text.
    return value.isString()   ? value.toString()
           : value.isDouble() ? QString::number(value.toDouble(), 'g', 15)
                              : QString();
}

std::optional<QJsonObject> rootObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that does not parse, or whose top level is an array, gives nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

} // namespace

std::optional<QStringList> ApiAnswers::AccountNicks(const QByteArray& body)
{
    const std::optional<QJsonObject> root = rootObject(body);
    if (!root || !root->contains(QLatin1String("accountData"))) {
        return std::nullopt;
    }
    const std::optional<QJsonArray> accounts = listOf(root->value(QLatin1String("accountData")));
    if (!accounts) {
        return std::nullopt;
    }
    QStringList nicks;
    for (const auto& account : *accounts) {
        const QString nick = textOf(account.toObject().value(QLatin1String("nickName"))).trimmed();
        // Empty nicks are left out, and a nick that differs only in letter case from an earlier
        // one is dropped, so the first spelling stands.
        if (!nick.isEmpty() && !nicks.contains(nick, Qt::CaseInsensitive)) {
            nicks << nick;
        }
    }
    return nicks;
}

std::optional<QList<ApiAnswers::DaySale>> ApiAnswers::QuickStats(const QByteArray& body, const QString& nick)
{
    const std::optional<QJsonObject> root = rootObject(body);
    if (!root || !root->contains(QLatin1String("accountData"))) {
        return std::nullopt;
    }
    const std::optional<QJsonArray> accounts = listOf(root->value(QLatin1String("accountData")));
    if (!accounts) {
        return std::nullopt;
    }
    // The first account whose nick matches wins; any later entry for the same nick is never looked
    // at.
    for (const auto& accountValue : *accounts) {
        const QJsonObject account = accountValue.toObject();
        // Nicknames are not case-sensitive at the service.
        if (textOf(account.value(QLatin1String("nickName"))).compare(nick, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const std::optional<QJsonArray> rows = listOf(account.value(QLatin1String("quickStats")));
        if (!rows) {
            return std::nullopt;
        }
        QList<DaySale> days;
        for (const auto& rowValue : *rows) {
            const QJsonObject row = rowValue.toObject();
            // The date part as written: the service's own day, never moved through a time zone.
            const QDate day =
                QDate::fromString(textOf(row.value(QLatin1String("quickStatDate"))).left(10), Qt::ISODate);
            const std::optional<double> sale = amountOf(row.value(QLatin1String("sale")));
            // One bad row fails the whole page, so a page is never summed with a row missing.
            if (!day.isValid() || !sale) {
                return std::nullopt;
            }
            days.append({day, *sale});
        }
        return days;
    }
    // An answer about other accounts says nothing of this one; one about none is a page without days.
    return accounts->isEmpty() ? std::optional<QList<DaySale>>(QList<DaySale>()) : std::nullopt;
}

std::optional<QList<ApiAnswers::Order>> ApiAnswers::Orders(const QByteArray& body)
{
    const std::optional<QJsonObject> root = rootObject(body);
    if (!root) {
        return std::nullopt;
    }
    // Without an orderData key the value is undefined, which listOf turns into an empty list: such
    // a body is an answer with no orders.
    const std::optional<QJsonArray> orders = listOf(root->value(QLatin1String("orderData")));
    if (!orders) {
        return std::nullopt;
    }
    QList<Order> all;
    for (const auto& orderValue : *orders) {
        const QJsonObject object = orderValue.toObject();
        Order order;
        order.receipt = textOf(object.value(QLatin1String("receipt"))).trimmed();
        order.time = QDateTime::fromString(textOf(object.value(QLatin1String("transactionTime"))), Qt::ISODate);
        const std::optional<QJsonArray> lines = listOf(object.value(QLatin1String("lineItemData")));
        // Without a receipt or a usable line list the order is skipped, and the rest of the page
        // still counts.
        if (order.receipt.isEmpty() || !lines) {
            continue;
        }
        for (const auto& lineValue : *lines) {
            const QJsonObject line = lineValue.toObject();
            // An amount that is missing or cannot be read counts as 0 here, unlike a quickstats
            // sale, which fails the whole page.
            const std::optional<double> amount = amountOf(line.value(QLatin1String("accountAmount")));
            order.lines.append({textOf(line.value(QLatin1String("productTitle"))).simplified(), amount.value_or(0.0)});
        }
        all.append(order);
    }
    return all;
}
