/*
 * Reads a text file whole, decodes it, then rebuilds it line by line with CR LF between lines,
 * yielding to the event loop now and then.
 */
#include "base/TextFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes)
{
    // A single invalid byte anywhere sends the whole file to the fallback, so a file is never
    // decoded half one way and half the other.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1252("windows-1252");
    // Latin-1 stands in when Qt offers no Windows-1252 decoder on this platform.
    return windows1252.isValid() ? windows1252(bytes) : QString::fromLatin1(bytes);
}

} // namespace

QString ReadTextFile(const QString& sFileName)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {};
    }
    const QString text = decode(bytes);

    QString joined;
    joined.reserve(text.size() + text.size() / 16);
    qsizetype lineStart = 0;
    qsizetype lines = 0;
    const qsizetype size = text.size();
    while (lineStart < size) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < size && text[lineEnd] != QLatin1Char('\n') && text[lineEnd] != QLatin1Char('\r')) {
            ++lineEnd;
        }
        if (lines > 0) {
            joined += QLatin1String("\r\n");
        }
        joined += QStringView(text).mid(lineStart, lineEnd - lineStart);
        // No events are handled without an application object, as before QCoreApplication exists.
        if (++lines % 200 == 0 && QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
        // CR LF is one break and any other pair is two: "a\r\nb" gives two lines, while "a\n\rb"
        // gives three, the middle one empty.
        if (lineEnd < size && text[lineEnd] == QLatin1Char('\r') && lineEnd + 1 < size &&
            text[lineEnd + 1] == QLatin1Char('\n')) {
            ++lineEnd;
        }
        lineStart = lineEnd + 1;
    }
    return joined;
}

bool DeleteFileQuietly(const QString& sFileName)
{
    return QFile::remove(sFileName);
}
