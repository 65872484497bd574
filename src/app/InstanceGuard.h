#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

// One running program per data folder. The first start holds a lock file in the folder (a lock left by a process
// that died is taken over) and listens on a local socket named after the folder; a later start on the same folder
// hands its arguments over that socket instead of running, and the first brings its window to the front.
class InstanceGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceGuard)

public:
    enum class Outcome {
        First,       // this process runs the folder
        HandedOver,  // another process runs it and has been told
        Unreachable, // another process holds the lock but did not answer in time
    };

    // `folder` ends in a separator, as AppFolder() gives it.
    explicit InstanceGuard(const QString& folder, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Takes the lock, or hands `arguments` to the process that holds it. Writes nothing in the folder unless it
    // comes out First. A folder where no lock can be made at all (read-only) runs unguarded, as First.
    Outcome claim(const QStringList& arguments);

    // The first process starts answering later starts; until then they wait and try again.
    bool listen();

    // Why the lock could not be made, when claim() ran unguarded; empty otherwise.
    QString lockProblem() const { return m_lockProblem; }

    // The local socket's name for a data folder: the same folder, however it is written, gives the same name.
    static QString serverNameFor(const QString& folder);

signals:
    // A later start on this folder asked to be shown, with the arguments it was given.
    void handOverReceived(const QStringList& arguments);

private:
    bool handOver(const QStringList& arguments) const;
    void readHandOver();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QString m_lockProblem;
};
