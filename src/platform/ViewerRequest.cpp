/*
 * Turns a ViewerRequest into a compact JSON object and back. fromJson accepts only an object that
 * holds all seven keys toJson writes, each with the type toJson writes it with; any keys it does
 * not know are ignored.
 */
#include "platform/ViewerRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray toArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// Gives nothing unless the value is an array made only of strings. A missing key reads as
// undefined and so fails, while an empty array gives an empty list.
std::optional<QStringList> toTexts(const QJsonValue& value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList texts;
    for (const auto& item : value.toArray()) {
        if (!item.isString()) {
            return std::nullopt;
        }
        texts << item.toString();
    }
    return texts;
}

} // namespace

QByteArray ViewerRequest::toJson() const
{
    // Both lists go out as arrays of strings, the only form that toTexts reads back.
    const QJsonObject object{{QStringLiteral("accountFound"), accountFound},
                             {QStringLiteral("login"), login},
                             {QStringLiteral("password"), password},
                             {QStringLiteral("passwordKnown"), passwordKnown},
                             {QStringLiteral("connectTo"), toArray(connectTo)},
                             {QStringLiteral("extraCaFile"), extraCaFile},
                             {QStringLiteral("ownHosts"), toArray(ownHosts)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<ViewerRequest> ViewerRequest::fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Text that does not parse ends here, and so does JSON whose top level is an array or a
    // scalar.
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const std::optional<QStringList> connectTo = toTexts(object.value(QLatin1String("connectTo")));
    const std::optional<QStringList> ownHosts = toTexts(object.value(QLatin1String("ownHosts")));
    // Every field is checked before any is copied, so one field of the wrong type, such as a
    // password sent as a number, gives no request at all rather than a partial one.
    if (!connectTo || !ownHosts || !object.value(QLatin1String("accountFound")).isBool() ||
        !object.value(QLatin1String("passwordKnown")).isBool() || !object.value(QLatin1String("login")).isString() ||
        !object.value(QLatin1String("password")).isString() || !object.value(QLatin1String("extraCaFile")).isString()) {
        return std::nullopt;
    }
    ViewerRequest request;
    request.accountFound = object.value(QLatin1String("accountFound")).toBool();
    request.login = object.value(QLatin1String("login")).toString();
    request.password = object.value(QLatin1String("password")).toString();
    request.passwordKnown = object.value(QLatin1String("passwordKnown")).toBool();
    request.connectTo = *connectTo;
    request.extraCaFile = object.value(QLatin1String("extraCaFile")).toString();
    request.ownHosts = *ownHosts;
    return request;
}
