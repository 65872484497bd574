#pragma once

#include "platform/TrayIcon.h"

#include <QIcon>
#include <QObject>
#include <QString>

class FreedesktopNotifier;
class RURedizizEdizire;

// Where the program meets the desktop outside its window: the entry in the notification area and the pop-ups of
// the desktop's notification service. It keeps the two pictures the window and the entry show (the brand's program
// icon and its sales icon) and which of them shows, and whether the window is in the notification area. The window
// tells it when it is minimised and shown again, and restores itself when asked.
class DesktopIntegration final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopIntegration)

public:
    // Without a tray of its own it uses the desktop's notification area.
    explicit DesktopIntegration(const RURedizizEdizire& brand, TrayIcon* tray = nullptr, QObject* parent = nullptr);

    // The program icon and the sales icon from the brand, each through the scratch image file; the program icon
    // shows.
    void loadPictures();

    TrayIcon::Picture shownPicture() const { return m_shown; }
    QIcon picture(TrayIcon::Picture picture) const { return picture == TrayIcon::Picture::Sales ? m_sales : m_normal; }
    // Minimised into the notification area: hidden, with an entry there that brings the window back.
    bool inTray() const { return m_inTray; }
    FreedesktopNotifier& notifier() const { return *m_notifier; }

    // The window was minimised: the entry comes with the brand's name and the day's total in its tip. False where the
    // desktop has no notification area: the window stays minimised on the task bar, where the user finds it again.
    bool windowMinimised(double totalDaySales);
    // The window is back from the task bar, where the sales icon may have told of a sale.
    void windowShown();
    // Takes the entry away and asks the window back, as a button released over the entry does.
    void restoreWindow();

    // After every account read: once a sale has been seen, a window in the notification area gets its entry renewed
    // under the sales icon with the day's total, and a window minimised on the task bar shows the sales icon itself.
    void showDaySales(double totalDaySales, bool saleSeen, bool windowMinimised);

    // The pop-up through the desktop's notification service, with the program icon; where no service shows it, the
    // balloon by the entry, while there is one.
    void popUp(const QString& title, const QString& text);

signals:
    // The picture the window shows as its icon changed.
    void pictureChanged(const QIcon& picture);
    // The user asked for the window back from the notification area.
    void restoreRequested();
    // The user clicked a pop-up: the notification service's or the tray entry's balloon.
    void popUpClicked();

private:
    void showPicture(TrayIcon::Picture picture);

    const RURedizizEdizire& m_brand;
    TrayIcon* m_tray = nullptr;
    FreedesktopNotifier* m_notifier = nullptr;
    // picNorm and picCash.
    QIcon m_normal;
    QIcon m_sales;
    TrayIcon::Picture m_shown = TrayIcon::Picture::Normal;
    bool m_inTray = false;
};
