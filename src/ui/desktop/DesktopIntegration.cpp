#include "ui/desktop/DesktopIntegration.h"

#include "base/MoneyText.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WriteImageFile.h"
#include "ui/desktop/FreedesktopNotifier.h"
#include "ui/desktop/QtTrayIcon.h"
#include "ui/widgets/PictureFile.h"

namespace {

constexpr int kPopUpIconSize = 64;

} // namespace

DesktopIntegration::DesktopIntegration(const RURedizizEdizire& brand, TrayIcon* tray, QObject* parent)
    : QObject(parent), m_brand(brand), m_tray(tray), m_notifier(new FreedesktopNotifier(this))
{
    if (m_tray == nullptr) {
        m_tray = new QtTrayIcon([this](TrayIcon::Picture shown) { return picture(shown); }, this);
    }
    connect(m_tray, &TrayIcon::buttonReleased, this, &DesktopIntegration::restoreWindow);
    connect(m_tray, &TrayIcon::messageClicked, this, &DesktopIntegration::popUpClicked);
    connect(m_notifier, &FreedesktopNotifier::clicked, this, &DesktopIntegration::popUpClicked);
}

void DesktopIntegration::loadPictures()
{
    // Each picture is loaded before the next write of the scratch file replaces it.
    m_normal = LoadPictureFile(WriteImageFile(m_brand.ProgramIcon()));
    showPicture(TrayIcon::Picture::Normal);
    m_sales = LoadPictureFile(WriteImageFile(m_brand.SalesIcon()));
}

bool DesktopIntegration::windowMinimised(double totalDaySales)
{
    if (!m_tray->isAvailable()) {
        return false;
    }
    m_tray->AddTrayIcon(m_shown,
                        m_brand.ProgramName() + QStringLiteral(" - Total Daily Sales: ") + MoneyText(totalDaySales));
    m_inTray = true;
    return true;
}

void DesktopIntegration::windowShown()
{
    if (!m_inTray && m_shown != TrayIcon::Picture::Normal) {
        showPicture(TrayIcon::Picture::Normal);
    }
}

void DesktopIntegration::restoreWindow()
{
    if (!m_inTray) {
        return;
    }
    m_inTray = false;
    m_tray->RemoveTrayIcon(m_shown);
    emit restoreRequested();
    showPicture(TrayIcon::Picture::Normal);
}

void DesktopIntegration::showDaySales(double totalDaySales, bool saleSeen, bool windowMinimised)
{
    if (!saleSeen) {
        return;
    }
    if (!m_inTray) {
        // Without a notification area the minimised window waits on the task bar: its own icon tells of the sale.
        if (windowMinimised) {
            showPicture(TrayIcon::Picture::Sales);
        }
        return;
    }
    // The entry is known by its picture: it goes under the old one and comes back under the sales icon. Its tip
    // carries the product's own name, not the brand's: the entry that a sale renews has always said "Tallivox",
    // while the one that minimising makes says the brand's name.
    m_tray->RemoveTrayIcon(m_shown);
    showPicture(TrayIcon::Picture::Sales);
    m_tray->AddTrayIcon(TrayIcon::Picture::Sales,
                        QStringLiteral("Tallivox - Total Daily Sales: ") + MoneyText(totalDaySales));
}

void DesktopIntegration::popUp(const QString& title, const QString& text)
{
    m_notifier->notify(title, text, m_normal.pixmap(kPopUpIconSize).toImage(), [this, title, text](bool shown) {
        if (!shown) {
            m_tray->showMessage(title, text);
        }
    });
}

void DesktopIntegration::showPicture(TrayIcon::Picture picture)
{
    m_shown = picture;
    emit pictureChanged(this->picture(picture));
}
