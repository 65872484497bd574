/*
 * Writes or removes a desktop entry in an autostart folder. The constructor fixes the entry's path
 * and the program to start. setEnabled(true) builds the Exec line from the program and its
 * arguments, each passed through execArgument, and saves the entry atomically; setEnabled(false)
 * deletes it. isEnabled only checks that a regular file is there.
 */
#include "platform/system/XdgAutostart.h"

#include "base/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

XdgAutostart::XdgAutostart(const QString& folder) : m_program(QCoreApplication::applicationFilePath())
{
    const QString chosen = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                                  QStringLiteral("/autostart")
                                            : folder;
    m_entryFile = QDir(chosen).filePath(QStringLiteral("tallivox.desktop"));
}

bool XdgAutostart::isEnabled() const
{
    return QFileInfo(m_entryFile).isFile();
}

bool XdgAutostart::setEnabled(bool bNew)
{
    if (!bNew) {
        // A missing entry already counts as disabled, so removing nothing succeeds.
        return !QFileInfo::exists(m_entryFile) || QFile::remove(m_entryFile);
    }
    // mkpath succeeds when the folder already exists, so only a folder that cannot be made stops
    // the write.
    if (!QDir().mkpath(QFileInfo(m_entryFile).absolutePath())) {
        return false;
    }
    QStringList exec{execArgument(m_program)};
    for (const QString& argument : m_arguments) {
        exec << execArgument(argument);
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tallivox\n"
                                         "Comment=Watch the sales of your marketplace vendor accounts\n"
                                         "Exec=%1\n"
                                         "Icon=tallivox\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec.join(QLatin1Char(' ')));
    return SaveFileAtomically(m_entryFile, entry.toUtf8(), FilePrivacy::Shared);
}

QString XdgAutostart::execArgument(const QString& path)
{
    // Field codes start with '%', which stands for itself only when doubled, whether quoted or not.
    QString text = path;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Example: a program at /opt/My Tools/app contains a space and is quoted, while /usr/bin/app
    // contains no reserved character and is returned as it is.
    const bool needsQuotes = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes) {
        return text;
    }
    // Inside quotes a backslash escapes '"', '`', '$' and '\'. The key's value is itself a string whose own
    // escape rule runs first and turns "\\" into "\", so every backslash of the quoted form is written twice.
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            // One backslash is written as four: the key's string escape halves them to two, and
            // the quoting rule halves those back to the original one.
            quoted += QStringLiteral("\\\\\\\\");
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
            // A '"', '`' or '$' gets two backslashes; the string escape leaves one, which then
            // escapes the character inside the quotes.
            quoted += QStringLiteral("\\\\") + c;
        } else {
            quoted += c;
        }
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
