#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

#include <chrono>

class MarketplaceService;

// The demo's sales: every interval some of the service's accounts sell a product, so that a user watching the
// demo sees figures move, hears the sale sound and gets the e-mail. At least one account sells each time.
class SalesGrowth final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalesGrowth)

public:
    SalesGrowth(MarketplaceService& service, quint32 seed, QObject* parent = nullptr);

    // Grows the sales every `interval` from now on.
    void start(std::chrono::milliseconds interval);

    // One round of sales; gives the nicknames that sold, in the service's order.
    QStringList growOnce();

    // Money in the page's "$1,234.56" form and back; text that is no amount reads as 0.
    static qint64 centsFromText(const QString& text);
    static QString textFromCents(qint64 cents);

private:
    MarketplaceService& m_service;
    QRandomGenerator m_random;
    QTimer m_timer;
};
