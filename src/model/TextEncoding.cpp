#include "model/TextEncoding.h"

#include <QStringView>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Windows-1252 between 0x80 and 0x9F; the rest of the page is Latin-1. The five codes the page leaves undefined
// stand for the C1 controls of the same number, as Windows converts them.
constexpr std::array<char16_t, 32> kHighCodes = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr int kReplacementCode = '?';

std::optional<int> codeOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return int(c);
    }
    for (size_t i = 0; i < kHighCodes.size(); ++i) {
        if (kHighCodes[i] == c) {
            return int(0x80 + i);
        }
    }
    return std::nullopt;
}

QChar characterOf(int code)
{
    if (code >= 0x80 && code <= 0x9F) {
        return QChar(kHighCodes[size_t(code - 0x80)]);
    }
    return QChar(char16_t(code));
}

void appendField(QString& result, int value)
{
    result += QString::number(value).rightJustified(4, QLatin1Char(' '));
}

// A field as written: spaces around an optional minus sign and digits. Anything else is damage.
std::optional<int> readField(QStringView field)
{
    field = field.trimmed();
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    if (!ok || field.startsWith(QLatin1Char('+'))) {
        return std::nullopt;
    }
    return value;
}

// (s ± d) / 2, a half going to the even code.
int halfRoundedToEven(int value)
{
    return int(std::nearbyint(value / 2.0));
}

QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' ')) {
        ++start;
    }
    while (end > start && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

QString EncodeText(const QString& text, bool* unencodable)
{
    if (unencodable != nullptr) {
        *unencodable = false;
    }
    std::vector<int> codes;
    codes.reserve(size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const std::optional<int> code = codeOf(c);
        if (code) {
            codes.push_back(*code);
            continue;
        }
        if (unencodable != nullptr) {
            *unencodable = true;
        }
        codes.push_back(kReplacementCode);
        // A character outside the basic plane is one character, not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    if (codes.size() % 2 != 0) {
        codes.push_back(' ');
    }
    QString result;
    result.reserve(qsizetype(codes.size()) * 4);
    for (size_t i = 0; i < codes.size(); i += 2) {
        appendField(result, codes[i] + codes[i + 1]);
        appendField(result, codes[i] - codes[i + 1]);
    }
    return result;
}

QString DecodeText(const QString& text)
{
    const qsizetype groups = text.size() / 8;
    QString result;
    result.reserve(groups * 2);
    const QStringView view(text);
    for (qsizetype g = 0; g < groups; ++g) {
        const std::optional<int> sum = readField(view.mid(g * 8, 4));
        const std::optional<int> difference = readField(view.mid(g * 8 + 4, 4));
        if (!sum || !difference || *sum < -32768 || *sum > 32767 || *difference < -32768 || *difference > 32767) {
            return {};
        }
        for (const int code : {halfRoundedToEven(*sum + *difference), halfRoundedToEven(*sum - *difference)}) {
            if (code < 0 || code > 255) {
                return {};
            }
            result += characterOf(code);
        }
    }
    return trimmedSpaces(result);
}
