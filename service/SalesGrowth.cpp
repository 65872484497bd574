/*
 * A timer started by start calls growOnce, which picks page accounts at random and writes each
 * seller back with one price added to both its pay-period and today figures, going from text to
 * cents and back. The API's accounts sell separately, each sale a receipt. The caller's seed makes
 * the rounds repeat for the same accounts.
 */
#include "SalesGrowth.h"

#include <QDateTime>

#include "MarketplaceService.h"

#include <QLocale>

#include <array>

namespace {

// What the sample vendors sell, in cents: typical prices of downloadable products.
constexpr std::array<qint64, 6> kPrices = {995, 1995, 2700, 3700, 4700, 9700};

} // namespace

SalesGrowth::SalesGrowth(MarketplaceService& service, quint32 seed, QObject* parent)
    : QObject(parent), m_service(service), m_random(seed)
{
    connect(&m_timer, &QTimer::timeout, this, &SalesGrowth::growOnce);
}

void SalesGrowth::start(std::chrono::milliseconds interval)
{
    m_timer.start(interval);
}

QStringList SalesGrowth::growOnce()
{
    QList<MarketplaceAccount> accounts = m_service.accounts();
    // With no page accounts the round ends here, before any of the API's accounts are drawn for.
    if (accounts.isEmpty()) {
        return {};
    }
    QList<bool> sells;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        sells << (m_random.bounded(2) == 1);
    }
    // When every coin came up no, one account picked at random sells anyway.
    if (!sells.contains(true)) {
        sells[m_random.bounded(int(accounts.size()))] = true;
    }
    QStringList sold;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (!sells[i]) {
            continue;
        }
        MarketplaceAccount& account = accounts[i];
        const qint64 price = kPrices[m_random.bounded(int(kPrices.size()))];
        account.payPeriod = textFromCents(centsFromText(account.payPeriod) + price);
        account.today = textFromCents(centsFromText(account.today) + price);
        m_service.setAccount(account);
        sold << account.nick;
    }
    // The API's accounts sell too, each sale an order with a receipt of its own.
    for (const QString& nick : m_service.api().nicks()) {
        if (m_random.bounded(2) == 0) {
            continue;
        }
        const qint64 price = kPrices[m_random.bounded(int(kPrices.size()))];
        // The order number is eight zero-padded digits, so a draw of 4321 gives DEMO00004321; the
        // price goes over in dollars, so 2700 cents becomes 27.0.
        m_service.api().addSale(nick,
                                {QDateTime::currentDateTimeUtc(),
                                 QStringLiteral("DEMO%1").arg(m_random.generate() % 100000000, 8, 10, QLatin1Char('0')),
                                 QStringLiteral("Demo Course"), double(price) / 100});
        sold << nick;
    }
    return sold;
}

qint64 SalesGrowth::centsFromText(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    bool ok = false;
    const double amount = digits.toDouble(&ok);
    // For example, "$1,234.56" loses its $ and comma to become 1234.56, which gives 123456;
    // rounding keeps 19.95 at 1995 even though 19.95*100 in a double may fall just short of it.
    return ok ? qRound64(amount * 100) : 0;
}

QString SalesGrowth::textFromCents(qint64 cents)
{
    // The marketplace writes amounts the American way whatever the machine's language.
    return QLatin1Char('$') + QLocale(QLocale::English, QLocale::UnitedStates).toString(double(cents) / 100, 'f', 2);
}
