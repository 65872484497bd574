#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT, turned into an event of the event loop through a self-pipe, so that the program ends the
// way a closed window does. A signal that arrives before markStartupFinished() ends the process at once, without
// saving: the project may be only half loaded.
class TerminationSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    void markStartupFinished();

signals:
    void terminationRequested();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
