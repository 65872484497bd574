/*
 * Maps each account status kind to one of the application style's standard icons. NotRead, and any
 * value outside the enum, leaves the switch and gets a transparent 16 by 16 pixmap.
 */
#include "ui/mainwindow/AccountStatusIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

QIcon AccountStatusIcon(AccountStatus::Kind kind)
{
    QStyle* style = QApplication::style();
    switch (kind) {
    case AccountStatus::Kind::NotRead:
        break;
    case AccountStatus::Kind::Read:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case AccountStatus::Kind::Refused:
    // Both kinds of refusal share the critical icon.
    case AccountStatus::Kind::ApiRefused:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case AccountStatus::Kind::NotRecognised:
    case AccountStatus::Kind::NotUnderstood:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case AccountStatus::Kind::NoAnswer:
        // A question left unanswered; the stop sign looks too much like the refusal's cross.
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case AccountStatus::Kind::WaitingForKeychain:
    case AccountStatus::Kind::HeldBack:
        // Waiting for the keychain and being held back share the pause sign: the account is
        // paused, not failed.
        return style->standardIcon(QStyle::SP_MediaPause);
    }
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
