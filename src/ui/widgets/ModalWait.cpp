/*
 * Installs itself at construction as an event filter on the whole application, so it sees input
 * bound for every widget. It swallows input aimed at the watched window and lets everything else
 * pass. release() and the destructor both remove the filter, but only once, because m_waiting
 * guards the removal.
 */
#include "ui/widgets/ModalWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

ModalWait::ModalWait(QWidget& window, QObject* parent) : QObject(parent), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWait::~ModalWait()
{
    release();
}

void ModalWait::release()
{
    if (m_waiting) {
        m_waiting = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool ModalWait::belongsToWindow(QObject* object) const
{
    // A shortcut or an action is no widget: its place is the widget it hangs under.
    for (; object != nullptr; object = object->parent()) {
        // The first widget up the parent chain decides. An object with no widget above it is never
        // blocked.
        if (object->isWidgetType()) {
            return static_cast<QWidget*>(object)->window() == &m_window;
        }
    }
    return false;
}

bool ModalWait::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        // Returning true swallows this input. Input for any other top-level window passes.
        return belongsToWindow(watched);
    default:
        return false;
    }
}
