#pragma once

#include "platform/Autostart.h"

#include <QString>
#include <QStringList>

// The XDG autostart entry "tallivox.desktop" in the user's autostart folder (~/.config/autostart), which desktop
// sessions that follow freedesktop.org start at log-in. It starts the program that writes it, with the arguments
// that make it the same copy (its data folder).
class XdgAutostart final : public Autostart {
public:
    // `folder`: the autostart folder; empty for the user's own.
    explicit XdgAutostart(const QString& folder = QString());

    bool isEnabled() const override;
    bool setEnabled(bool bNew) override;

    QString entryFile() const { return m_entryFile; }
    // The program the entry starts; the running one unless set.
    void setProgram(const QString& sFileName) { m_program = sFileName; }
    // What the entry passes the program, each as one argument; none unless set.
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }

    // `path` as one argument of a desktop entry's Exec key, quoted and escaped where it needs to be.
    static QString execArgument(const QString& path);

private:
    QString m_entryFile;
    QString m_program;
    QStringList m_arguments;
};
