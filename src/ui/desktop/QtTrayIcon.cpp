#include "ui/desktop/QtTrayIcon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {

// Qt's own widget for an entry under an XEmbed host (the older notification areas, such as trayer or stalonetray).
// Under a StatusNotifierItem host there is no such widget.
bool IsEntryWindow(const QObject* watched)
{
    return watched->isWidgetType() && watched->inherits("QSystemTrayIconSys");
}

} // namespace

QtTrayIcon::QtTrayIcon(PictureSource pictureOf, QObject* parent)
    : TrayIcon(parent), m_pictureOf(std::move(pictureOf)), m_icon(this)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
    connect(&m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::messageClicked);
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::addEntry(Picture picture, const QString& tip)
{
    m_icon.setIcon(m_pictureOf(picture));
    m_icon.setToolTip(tip);
    m_icon.show();
    m_shown = picture;
    return isAvailable();
}

bool QtTrayIcon::removeEntry(Picture picture)
{
    if (m_shown != picture) {
        return false;
    }
    m_icon.hide();
    m_shown.reset();
    return true;
}

bool QtTrayIcon::showMessage(const QString& title, const QString& text)
{
    // Qt shows nothing for a hidden icon: say so, so that the caller need not guess.
    if (!m_shown || !isAvailable()) {
        return false;
    }
    m_icon.showMessage(title, text, m_pictureOf(*m_shown));
    return true;
}

bool QtTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) || !IsEntryWindow(watched)) {
        return false;
    }
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return false;
    }
    // Qt reports the XEmbed entry's activation while it handles the press; the press is only remembered here, so
    // that the activation is let go, and the release that follows on the same window counts.
    if (type == QEvent::MouseButtonPress) {
        m_pressedOnWindow = true;
    } else if (std::exchange(m_pressedOnWindow, false)) {
        reportRelease();
    }
    return false;
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Under an XEmbed host this is the press on the entry's window: its release is reported by eventFilter.
    if (m_pressedOnWindow) {
        return;
    }
    // Under a StatusNotifierItem host the host calls Activate (left button) or ContextMenu (right button) over D-Bus
    // once the user has clicked; the process never sees the buttons, so that call counts as the release. There is
    // no context menu: both restore.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        reportRelease();
    }
}

void QtTrayIcon::reportRelease()
{
    QTimer::singleShot(0, this, [this] { emit buttonReleased(); });
}
