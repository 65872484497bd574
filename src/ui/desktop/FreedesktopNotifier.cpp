#include "ui/desktop/FreedesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>

namespace {

constexpr int kAnswerTimeoutMs = 5000;
constexpr int kIconSize = 64;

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

void FreedesktopNotifier::notify(const QString& title, const QString& text, const QImage& icon,
                                 std::function<void(bool shown)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        emit answered(false);
        return;
    }
    QVariantMap hints;
    if (!icon.isNull()) {
        const QImage scaled = icon.width() > kIconSize || icon.height() > kIconSize
                                  ? icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : icon;
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(NotificationImage{scaled.convertToFormat(QImage::Format_RGBA8888)}));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application name, no notification to replace, no icon name, summary, body, no actions, hints, the server's
    // own display time.
    call << title << 0u << QString() << title << text << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* w) {
                const bool shown = !w->isError();
                w->deleteLater();
                done(shown);
                emit answered(shown);
            });
}
