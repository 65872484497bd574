#include "ui/desktop/FreedesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>

#include <utility>

namespace {

constexpr int kAnswerTimeoutMs = 5000;
constexpr int kIconSize = 64;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the pop-up's body runs; its label is not shown.
const QString kDefaultAction = QStringLiteral("default");

// The icon as the notification service's "image-data" hint: raw RGBA rows.
struct NotificationImage {
    QImage rgba;
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image)
{
    argument.beginStructure();
    argument << image.rgba.width() << image.rgba.height() << int(image.rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.rgba.constBits()), image.rgba.sizeInBytes());
    argument.endStructure();
    return argument;
}

// Never read back; the type system wants both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage&)
{
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(NotificationImage)

FreedesktopNotifier::FreedesktopNotifier(QObject* parent) : QObject(parent)
{
    qDBusRegisterMetaType<NotificationImage>();
}

void FreedesktopNotifier::listenForClicks(QDBusConnection& bus)
{
    // At the first pop-up, not before: a program that shows none never asks for the session bus, which without one
    // may start a bus of its own.
    if (std::exchange(m_listening, true)) {
        return;
    }
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    if (actionKey == kDefaultAction && m_shown.contains(id)) {
        emit clicked();
    }
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint)
{
    m_shown.remove(id);
}

void FreedesktopNotifier::notify(const QString& title, const QString& text, const QImage& icon,
                                 std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        emit answered(false);
        return;
    }
    listenForClicks(bus);
    QVariantMap hints;
    if (!icon.isNull()) {
        const QImage scaled = icon.width() > kIconSize || icon.height() > kIconSize
                                  ? icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : icon;
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(NotificationImage{scaled.convertToFormat(QImage::Format_RGBA8888)}));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Application name, no notification to replace, no icon name, summary, body, the default action (a click on the
    // pop-up), hints, the server's own display time.
    call << title << 0u << QString() << title << text << QStringList{kDefaultAction, QString()} << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                const bool shown = !reply.isError();
                if (shown) {
                    m_shown.insert(reply.value());
                }
                w->deleteLater();
                done(shown);
                emit answered(shown);
            });
}
