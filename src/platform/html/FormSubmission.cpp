/*
 * Turns a form and its controls' current state into a GET or POST request. build collects name and
 * value pairs, in element order, from the enabled controls the form owns, following a rule for
 * each control type. encode then converts each text to the page's charset and percent-encodes it
 * into an application/x-www-form-urlencoded body. That body becomes either the POST body or the
 * target's query.
 */
#include "platform/html/FormSubmission.h"

#include <QStringEncoder>

namespace {

QByteArray percentEncode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        // Letters, digits and * - . _ pass through unchanged, a space becomes '+', and every other
        // byte becomes %XX in upper-case hex: "a b&c" gives "a+b%26c".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += byte;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Submitted text always carries CR LF line ends, whatever the page or the typing used.
QString normalizedLineEnds(QString text)
{
    // CR LF becomes LF first so that it is not doubled later: "a\rb\r\nc" becomes "a\nb\nc" and
    // then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool isButtonType(const QString& type)
{
    return type == QLatin1String("submit") || type == QLatin1String("image") || type == QLatin1String("reset") ||
           type == QLatin1String("button");
}

} // namespace

QByteArray FormSubmission::encode(const QList<std::pair<QString, QString>>& fields, const QByteArray& charset)
{
    QStringEncoder encoder(charset.isEmpty() ? "utf-8" : charset.constData());
    // A charset the encoder does not know falls back to UTF-8, and so does an empty one.
    const bool utf8 = !encoder.isValid() || charset.startsWith("utf-");
    auto bytes = [&](const QString& text) { return utf8 ? text.toUtf8() : QByteArray(encoder.encode(text)); };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += percentEncode(bytes(normalizedLineEnds(name))) + '=' + percentEncode(bytes(normalizedLineEnds(value)));
    }
    return body;
}

std::optional<PageRequest> FormSubmission::build(const ParsedHtml& page, const FormControls& controls, int formIndex,
                                                 int submitter, const QUrl& baseUrl, const QByteArray& charset)
{
    if (page.tagName(formIndex) != QLatin1String("form")) {
        return std::nullopt;
    }
    const QString action = page.attribute(formIndex, "action").trimmed();
    // An empty action submits to the page's own address; only http and https targets give a
    // request.
    QUrl target = action.isEmpty() ? baseUrl : baseUrl.resolved(QUrl(action));
    if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
        return std::nullopt;
    }

    QList<std::pair<QString, QString>> fields;
    for (int i = 0; i < page.elementCount(); ++i) {
        if (page.formOwner(i) != formIndex || controls.disabled(i)) {
            continue;
        }
        const QString name = page.attribute(i, "name");
        const QString type = controls.controlType(i);
        // The submitting image button sends zero click coordinates, as "name.x" and "name.y", or
        // as plain "x" and "y" when it has no name.
        if (i == submitter && type == QLatin1String("image")) {
            const QString prefix = name.isEmpty() ? QString() : name + QLatin1Char('.');
            fields.append({prefix + QLatin1Char('x'), QStringLiteral("0")});
            fields.append({prefix + QLatin1Char('y'), QStringLiteral("0")});
            continue;
        }
        if (name.isEmpty()) {
            continue;
        }
        // A button sends its value attribute only when it is the one that submitted the form.
        if (isButtonType(type)) {
            if (i == submitter) {
                fields.append({name, page.attribute(i, "value")});
            }
        } else if (type == QLatin1String("checkbox") || type == QLatin1String("radio")) {
            if (controls.checked(i)) {
                fields.append({name, controls.value(i)});
            }
        } else if (type == QLatin1String("select")) {
            for (const int option : controls.optionsOf(i)) {
                if (controls.selected(option) && !controls.disabled(option)) {
                    fields.append({name, controls.optionValue(option)});
                }
            }
        } else if (type == QLatin1String("file")) {
            // A file input sends its name with an empty value and no file contents.
            fields.append({name, QString()});
        } else if (controls.takesValue(i)) {
            fields.append({name, controls.value(i)});
        }
    }

    PageRequest request;
    request.referrer = baseUrl.toString();
    const QByteArray encoded = encode(fields, charset);
    if (page.attribute(formIndex, "method").trimmed().compare(QLatin1String("post"), Qt::CaseInsensitive) == 0) {
        request.post = true;
        request.body = encoded;
        request.contentType = "application/x-www-form-urlencoded";
    } else {
        // Any method other than post (trimmed, in any case) is a GET, and the form's fields
        // replace whatever query the action carried.
        target.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    // The action's fragment is dropped whichever method is used.
    target.setFragment(QString());
    request.url = target.toString(QUrl::FullyEncoded);
    return request;
}
