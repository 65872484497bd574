#include "ui/mainwindow/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

FramePacer::FramePacer(QWidget* window) : QObject(window), m_window(window)
{
    m_deferred.setSingleShot(true);
    connect(&m_deferred, &QTimer::timeout, this, &FramePacer::paintNow);
    m_window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event)
{
    // The widgets' repaint manager asks the window for a paint with one update request at a time, and asks again
    // only once that one has been handled: holding it back gathers every change until the frame is over.
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_painting) {
        return false;
    }
    if (m_deferred.isActive()) {
        return true;
    }
    const int frame = frameMs();
    const qint64 since = m_sinceLastPaint.isValid() ? m_sinceLastPaint.elapsed() : frame;
    if (since >= frame) {
        m_sinceLastPaint.start();
        return false;
    }
    m_deferred.start(static_cast<int>(frame - since));
    return true;
}

void FramePacer::paintNow()
{
    m_sinceLastPaint.start();
    m_painting = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_painting = false;
}

int FramePacer::frameMs() const
{
    const QScreen* screen = m_window->screen();
    const qreal hertz = screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
    return std::clamp(static_cast<int>(std::floor(1000.0 / hertz)), 4, 16);
}
