#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

// Repaints a window at most once a frame of its screen. A refresh changes an account's row and the totals for
// every account it reads, hundreds of times a second when the service is near; each change would otherwise repaint
// the window at once, though the screen can show no more than one picture a frame. The first paint, and any paint
// after a quiet frame, happens at once; a later one waits for the rest of the frame and then paints every change
// since in one go.
class FramePacer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramePacer)

public:
    // Paces `window`, a top-level widget, and is its child.
    explicit FramePacer(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintNow();
    int frameMs() const;

    QWidget* m_window;
    QElapsedTimer m_sinceLastPaint;
    QTimer m_deferred;
    bool m_painting = false;
};
