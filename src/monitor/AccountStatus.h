#pragma once

#include "platform/LoadFailure.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How an account's last turn in the refresh cycle ended, kept in memory only: the user sees at a glance which
// accounts are being watched and which are not, and why.
struct AccountStatus {
    enum class Kind {
        NotRead,            // no turn has ended since the program started
        Read,               // the account page was read
        Refused,            // the service refused the sign-in
        NotRecognised,      // a page the reader does not know, or the sign-in form that led nowhere
        NoAnswer,           // the service did not answer: `failure` says why
        WaitingForKeychain, // the keychain has not given the password, so no sign-in was tried
        ApiRefused,         // the reporting API refused the key (or its day's quota is used up): see `heldUntil`
        NotUnderstood,      // the reporting API's answer could not be used
        HeldBack,           // a reading was due sooner than the service may be asked again: see `heldUntil`
    };

    Kind kind = Kind::NotRead;
    // When the turn ended, by the program's clock.
    QDateTime time;
    LoadFailure failure = LoadFailure::None;
    // Of a turn held back or an account the API refused, when the account may be signed in or read again.
    QDateTime heldUntil;
    // Of a read page, the whole account's figures as the page wrote them (before the user's share); a figure the
    // page did not show is absent, and so is the hour of a page without one. A turn held back keeps those of the
    // reading before it.
    std::optional<double> payPeriod;
    std::optional<double> today;
    std::optional<qint16> serviceHour;

    // The account's figures are as fresh as the last refresh: anything else means the account is not watched.
    bool current() const { return kind == Kind::Read; }
    // One line for the user, with times in the user's short form: "Read at 4:42 PM", "No answer at 4:40 PM: the
    // service took too long", ...
    QString describe() const;
};
