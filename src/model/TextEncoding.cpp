/*
 * Turns text into and out of the pairwise sum-and-difference encoding through Windows-1252 codes.
 * EncodeText maps each character to a code, replacing what has no code with '?', pads to an even
 * count, and writes each pair as two 4-character fields. DecodeText reads the fields back,
 * recovers both codes by halving the sum plus or minus the difference, and rejects the whole text
 * at the first bad field or code.
 */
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
    // ASCII and 0xA0 to 0xFF are their own codes; anything else must appear in the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return int(c);
    }
    // The table's index gives the code, so the entry at index 0 maps to 0x80.
    for (size_t i = 0; i < kHighCodes.size(); ++i) {
        if (kHighCodes[i] == c) {
            return int(0x80 + i);
        }
    }
    return std::nullopt;
}

QChar characterOf(int code)
{
    // The inverse of codeOf for 0x80 to 0x9F; other codes are their own character.
    if (code >= 0x80 && code <= 0x9F) {
        return QChar(kHighCodes[size_t(code - 0x80)]);
    }
    return QChar(char16_t(code));
}

// Right-aligned in 4 characters; the values of a pair (-255 to 510) always fit.
void writeField(QChar* out, int value)
{
    // Fills the field with spaces, then writes digits from the right, with the minus sign just
    // before them: -1 gives "  -1".
    const bool negative = value < 0;
    unsigned magnitude = unsigned(negative ? -value : value);
    int position = 3;
    for (int i = 0; i < 4; ++i) {
        out[i] = QLatin1Char(' ');
    }
    do {
        out[position--] = QLatin1Char(char('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0 && position >= 0);
    if (negative && position >= 0) {
        out[position] = QLatin1Char('-');
    }
}

// A field as written: spaces, an optional minus sign and digits, nothing else (4 characters hold no more than a
// 16-bit number).
std::optional<int> readField(QStringView field)
{
    // Spaces are allowed on both sides. A field with no digits, such as a lone "-" or "- 5", or
    // with any other character gives nullopt.
    qsizetype i = 0;
    const qsizetype size = field.size();
    while (i < size && field[i] == QLatin1Char(' ')) {
        ++i;
    }
    const bool negative = i < size && field[i] == QLatin1Char('-');
    if (negative) {
        ++i;
    }
    int value = 0;
    int digits = 0;
    for (; i < size && field[i] >= QLatin1Char('0') && field[i] <= QLatin1Char('9'); ++i, ++digits) {
        value = value * 10 + (field[i].unicode() - '0');
    }
    while (i < size && field[i] == QLatin1Char(' ')) {
        ++i;
    }
    if (digits == 0 || i != size) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// (s ± d) / 2, a half going to the even code.
int halfRoundedToEven(int value)
{
    // For fields EncodeText wrote, the sum is always even, so the halving is exact: sum 195 and
    // difference -1 give 194 / 2 = 97 and 196 / 2 = 98.
    return int(std::nearbyint(value / 2.0));
}

} // namespace

QString EncodeText(const QString& text, bool* unencodable)
{
    if (unencodable != nullptr) {
        *unencodable = false;
    }
    std::vector<int> codes;
    // One extra code for the padding space of an odd-length text.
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
        // The '?' stands for the whole unencodable character, and the flag tells the caller the
        // text changed.
        codes.push_back(kReplacementCode);
        // A character outside the basic plane is one character, not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    if (codes.size() % 2 != 0) {
        codes.push_back(' ');
    }
    // Four characters per code, eight per pair, all overwritten by writeField.
    QString result(qsizetype(codes.size()) * 4, Qt::Uninitialized);
    QChar* out = result.data();
    for (size_t i = 0; i < codes.size(); i += 2, out += 8) {
        writeField(out, codes[i] + codes[i + 1]);
        writeField(out + 4, codes[i] - codes[i + 1]);
    }
    return result;
}

QString DecodeText(const QString& text)
{
    // A trailing partial group is dropped by the integer division.
    const qsizetype groups = text.size() / 8;
    QString result;
    result.reserve(groups * 2);
    const QStringView view(text);
    for (qsizetype g = 0; g < groups; ++g) {
        const std::optional<int> sum = readField(view.mid(g * 8, 4));
        const std::optional<int> difference = readField(view.mid(g * 8 + 4, 4));
        if (!sum || !difference) {
            // One bad field empties the whole result rather than giving part of it.
            return {};
        }
        for (const int code : {halfRoundedToEven(*sum + *difference), halfRoundedToEven(*sum - *difference)}) {
            if (code < 0 || code > 255) {
                return {};
            }
            result += characterOf(code);
        }
    }
    // The trim also takes off spaces the original text itself began or ended with.
    return TrimSpaces(result);
}

QString TrimSpaces(const QString& text)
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
