#include "ui/desktop/QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(PictureSource pictureOf, QObject* parent)
    : TrayIcon(parent), m_pictureOf(std::move(pictureOf)), m_icon(this)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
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

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Trigger is the left button, Context the right one; there is no context menu, so both simply restore.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        emit buttonReleased();
    }
}
