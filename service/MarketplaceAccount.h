#pragma once

#include <QString>

// One vendor account of the local marketplace and the figures its account page shows, as the page writes them.
struct MarketplaceAccount {
    QString nick;
    QString password;
    QString payPeriod = QStringLiteral("$0.00");
    QString today = QStringLiteral("$0.00");
    QString clock = QStringLiteral("12:00:00 PST");
    // The demo's account with a wrong password: its first refused sign-in counts as the user mending the password,
    // so that every later one is taken, and the refusal box does not come back every minute while nobody watches.
    bool forgiveWrongPassword = false;
    // What the account page does after a good sign-in: shows the figures, never answers, or leads on to a redesigned
    // page at an address of its own that carries none of the figures' markers.
    enum class Page { Figures, Silent, Redesigned };
    Page page = Page::Figures;
};
