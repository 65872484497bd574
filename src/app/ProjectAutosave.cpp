/*
 * Keeps a snapshot of each account's data date and two sales figures as they were last written, so
 * that a refresh writes only when that snapshot changes, while a user change always writes.
 * markSaved takes the first snapshot after loading. save takes a new one before writing and keeps
 * it only when ProjectFiles::save succeeds. A failed save sets m_failed and announces the reason,
 * and the next save that succeeds clears the flag and announces an empty text.
 */
#include "app/ProjectAutosave.h"

#include "app/ProjectFiles.h"
#include "model/TallivoxProject.h"

#include <QDir>

#include <cstdio>
#include <utility>

ProjectAutosave::ProjectAutosave(TallivoxProject& project, ProjectFiles& files, QObject* parent)
    : QObject(parent), m_project(project), m_files(files)
{
}

void ProjectAutosave::markSaved()
{
    m_savedFigures = figures();
}

void ProjectAutosave::saveUserChange(bool passwords)
{
    save(passwords);
    if (passwords) {
        emit passwordsSaved();
    }
}

void ProjectAutosave::saveRefreshedFigures()
{
    if (figures() != m_savedFigures) {
        save(false);
    }
}

// The snapshot follows account order and skips empty positions, so an added, removed or reordered
// account also counts as a change.
ProjectAutosave::Figures ProjectAutosave::figures() const
{
    Figures figures;
    const CBAccounts& accounts = m_project.Accounts();
    figures.reserve(static_cast<std::size_t>(accounts.Count()));
    for (int position = 1; position <= accounts.Count(); ++position) {
        if (const std::shared_ptr<CBAccount> account = accounts.Items(position)) {
            figures.emplace_back(account->DataDate(), account->LastDaySales(), account->LastPeriodSales());
        }
    }
    return figures;
}

void ProjectAutosave::save(bool toKeychain)
{
    QString error;
    // Taken before writing, so the kept snapshot is exactly what this save wrote.
    const Figures saving = figures();
    if (m_files.save(&error,
                     toKeychain ? TallivoxProject::KeychainWrites::Store : TallivoxProject::KeychainWrites::None)) {
        m_savedFigures = saving;
        // Reads and clears the flag in one step, so the empty text goes out once, on the first
        // success after a failure.
        if (std::exchange(m_failed, false)) {
            emit saveProblemChanged(QString());
        }
        return;
    }
    // Said in the window, not in a box: it would come back after every refresh. The file there stays as it was,
    // the project stays in memory, and every later change tries again.
    m_failed = true;
    const QString text = QStringLiteral("The accounts and settings could not be saved to %1: %2. They are kept until "
                                        "the next save succeeds.")
                             .arg(QDir::toNativeSeparators(m_files.projectFile()), error);
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
    emit saveProblemChanged(text);
}
