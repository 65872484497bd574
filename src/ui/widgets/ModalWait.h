#pragma once

#include <QObject>

class QWidget;

// Keeps a window from the user while it waits for a window of another process, as a modal dialog of its own would:
// no mouse, key, wheel or shortcut reaches it or its children until release() or destruction. Its events go on
// otherwise (timers, network, painting), and the boxes it opens meanwhile take input as usual.
class ModalWait final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalWait)

public:
    explicit ModalWait(QWidget& window, QObject* parent = nullptr);
    ~ModalWait() override;

    void release();
    bool isWaiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(QObject* object) const;

    QWidget& m_window;
    bool m_waiting = true;
};
