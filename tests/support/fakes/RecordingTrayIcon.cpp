/*
 * A fake notification area that logs add and remove calls and tracks the entry, tip and balloon
 * shown.
 */
#include "RecordingTrayIcon.h"

bool RecordingTrayIcon::addEntry(Picture picture, const QString& tip)
{
    // The call is logged even when no area is available, so tests also see attempts that failed.
    m_calls.append({Call::Kind::Add, picture, tip});
    if (!m_available) {
        return false;
    }
    m_shown = picture;
    m_tip = tip;
    return true;
}

bool RecordingTrayIcon::removeEntry(Picture picture)
{
    m_calls.append({Call::Kind::Remove, picture, {}});
    // Removing a picture other than the one shown changes nothing, though the call is still
    // logged.
    if (m_shown != picture) {
        return false;
    }
    m_shown.reset();
    m_tip.clear();
    m_balloon.clear();
    return true;
}

bool RecordingTrayIcon::showMessage(const QString& title, const QString& text)
{
    // With no entry shown, no balloon is recorded.
    if (!m_shown) {
        return false;
    }
    m_balloon = title + QStringLiteral(": ") + text;
    m_messages << m_balloon;
    return true;
}
