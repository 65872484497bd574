/*
 * Builds the banner page as one ASCII byte string, with the link escaped for use inside a
 * double-quoted attribute, and replaces the previous page with it.
 */
#include "brand/BannerPage.h"

#include "base/AppFolder.h"
#include "base/SaveFile.h"
#include "base/TextFiles.h"

#include <QList>

namespace {

QByteArray AttributeValue(const QString& text)
{
    QByteArray value;
    // The loop works on whole code points, so a character beyond U+FFFF becomes one reference
    // ("&#128512;") instead of two for its surrogate halves; "é" becomes "&#233;".
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            value += "&amp;";
            break;
        case '"':
            value += "&quot;";
            break;
        case '<':
            value += "&lt;";
            break;
        case '>':
            value += "&gt;";
            break;
        default:
            // Control characters too: a line break in a link must not break the page's lines.
            if (c < 0x20 || c >= 0x7F) {
                value += "&#" + QByteArray::number(static_cast<quint32>(c)) + ';';
            } else {
                value += static_cast<char>(c);
            }
        }
    }
    return value;
}

} // namespace

QString WriteBannerPage(const QString& link, bool* written)
{
    QString fileName = AppFolder() + QStringLiteral("banner.htm");
    // The old page is removed first, so when the save fails no earlier page remains to be shown
    // with a stale link.
    DeleteFileQuietly(fileName);
    const QByteArray page = "<html>\r\n"
                            "<body bgcolor=\"#FFFFFF\" style=\"margin: 0;\">\r\n"
                            "<a target=\"_blank\" href=\"" +
                            AttributeValue(link) +
                            "\"><img border=\"0\" src=\"img.gif\"></a>\r\n"
                            "</body>\r\n"
                            "</html>\r\n";
    const bool saved = SaveFileAtomically(fileName, page, FilePrivacy::Shared);
    if (written != nullptr) {
        *written = saved;
    }
    return fileName;
}
