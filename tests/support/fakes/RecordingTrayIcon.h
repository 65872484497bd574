#pragma once

#include "platform/TrayIcon.h"

#include <QList>
#include <QStringList>
#include <optional>

// A notification area that records what was added and removed and lets the test click the entry. Whether the
// desktop has a notification area at all is the test's choice.
class RecordingTrayIcon final : public TrayIcon {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordingTrayIcon)

public:
    struct Call {
        enum class Kind { Add, Remove } kind = Kind::Add;
        Picture picture = Picture::Normal;
        QString tip;
    };

    explicit RecordingTrayIcon(bool available = true, QObject* parent = nullptr)
        : TrayIcon(parent), m_available(available)
    {
    }

    bool isAvailable() const override { return m_available; }
    bool showMessage(const QString& title, const QString& text) override;

    const QList<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The entry the notification area shows now, if any.
    std::optional<Picture> shownPicture() const { return m_shown; }
    QString shownTip() const { return m_tip; }
    // The balloons shown, as "title: text", and the one still showing: taking the entry away takes its balloon.
    const QStringList& messages() const { return m_messages; }
    QString balloon() const { return m_balloon; }

    // A release of the left or the right button over the entry.
    void release() { emit buttonReleased(); }
    // A click on the balloon showing now.
    void clickBalloon() { emit messageClicked(); }

protected:
    bool addEntry(Picture picture, const QString& tip) override;
    bool removeEntry(Picture picture) override;

private:
    bool m_available = true;
    QList<Call> m_calls;
    std::optional<Picture> m_shown;
    QString m_tip;
    QStringList m_messages;
    QString m_balloon;
};
