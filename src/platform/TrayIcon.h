#pragma once

#include <QObject>
#include <QString>

// The main window's entry in the desktop's notification area. An entry is known by the picture it shows: whoever
// changes the picture removes the entry under the old one and adds it again under the new one. The tip is cut to
// what the notification area has always held (63 characters) by AddTrayIcon itself, whatever the implementation.
class TrayIcon : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    enum class Picture { Normal, Sales };
    static constexpr int MaxTipLength = 63;

    using QObject::QObject;

    // False where the desktop has no notification area (GNOME by default, offscreen): hiding the window into it
    // would lose the window.
    virtual bool isAvailable() const = 0;

    // True when the desktop took the entry.
    bool AddTrayIcon(Picture picture, const QString& tip);
    // True when an entry under that picture was there and is gone; false, quietly, when there was none.
    bool RemoveTrayIcon(Picture picture);
    // A balloon by the entry. False, showing nothing, while there is no entry to show it by.
    virtual bool showMessage(const QString& title, const QString& text) = 0;

signals:
    // The left or the right button was released over the entry. Presses, moves and double clicks are not reported.
    void buttonReleased();
    // The user clicked the balloon that showMessage showed.
    void messageClicked();

protected:
    virtual bool addEntry(Picture picture, const QString& tip) = 0;
    virtual bool removeEntry(Picture picture) = 0;
};
