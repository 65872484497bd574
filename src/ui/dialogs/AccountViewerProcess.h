#pragma once

#include "platform/ViewerRequest.h"

#include <QObject>
#include <QProcess>
#include <QUrl>

class ModalWait;
class TallivoxProject;
class QWidget;

// The account viewer, started as a process of its own (tallivox-viewer) for each opening, so that the monitoring
// process never loads the web engine: the request goes to its standard input, and its window is modal for the
// owner, which takes no input until the viewer has ended (its window closed, or the process ended otherwise). The
// owner's events go on meanwhile: the refresh is not held.
class AccountViewerProcess final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountViewerProcess)

public:
    explicit AccountViewerProcess(QString program = installedProgram(), QObject* parent = nullptr);
    ~AccountViewerProcess() override;

    // Beside the program first, as in the build or a portable copy; then the install's helper folder.
    static QString installedProgram();

    // What the viewer needs to sign in to the account at the 1-based position `lIndex`, with the connection
    // settings in force now.
    static ViewerRequest requestFor(const TallivoxProject& project, int lIndex);

    // Starts the viewer and hands it `request`; `owner` waits for it. False, with nothing started, when the viewer
    // is not installed or does not start, or while an earlier opening is still on.
    bool open(const ViewerRequest& request, QWidget& owner);

    // What is said of a viewer that cannot be had, as of a missing plugin: "the account viewer
    // /usr/libexec/tallivox/tallivox-viewer is not there, or does not start".
    QString missing() const;

    bool isOpen() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    QString program() const { return m_program; }

signals:
    // The viewer reported a completed document, and its window's caption after it.
    void documentCompleted(const QUrl& url, const QString& title, const QString& caption);
    // The viewer has ended, however; the owner takes input again.
    void closed();

private:
    void readReports();
    void onFinished();

    QString m_program;
    QProcess m_process;
    ModalWait* m_wait = nullptr;
};
