/*
 * Turns an account's last turn into one line for the user: each kind has its own wording, times
 * come from MomentText, and a turn that got no answer adds the reason its load failure gives.
 */
#include "monitor/AccountStatus.h"

#include "base/RegionalText.h"

namespace {

QString noAnswerReason(LoadFailure failure)
{
    // TimedOut, CannotConnect and CertificateRefused each get their own reason; None and Other
    // fall through to the general one below.
    switch (failure) {
    case LoadFailure::TimedOut:
        return QStringLiteral("the service took too long");
    case LoadFailure::CannotConnect:
        return QStringLiteral("could not connect to the service");
    case LoadFailure::CertificateRefused:
        return QStringLiteral("the service's certificate was refused");
    case LoadFailure::None:
    case LoadFailure::Other:
        break;
    }
    return QStringLiteral("the page did not load");
}

} // namespace

QString AccountStatus::describe() const
{
    // Computed once for every kind; only NotRead leaves it unused.
    const QString at = MomentText(time, time);
    switch (kind) {
    case Kind::NotRead:
        return QStringLiteral("Not read yet");
    case Kind::Read:
        return QStringLiteral("Read at %1").arg(at);
    case Kind::Refused:
        return QStringLiteral("Sign-in refused at %1: check the login and password").arg(at);
    case Kind::NotRecognised:
        return QStringLiteral("Page not recognised at %1: the service showed a page this program does not know")
            .arg(at);
    case Kind::NoAnswer:
        return QStringLiteral("No answer at %1: %2").arg(at, noAnswerReason(failure));
    case Kind::ApiRefused:
        // The hold's end is written with MomentText against the turn's own time, the same way as
        // HeldBack below.
        return QStringLiteral("API key refused, or the day's quota is used up, at %1: next try after %2")
            .arg(at, MomentText(heldUntil, time));
    case Kind::NotUnderstood:
        return QStringLiteral("API answer not understood at %1").arg(at);
    case Kind::HeldBack:
        return QStringLiteral("Held back at %1: the service is asked again from %2")
            .arg(at, MomentText(heldUntil, time));
    case Kind::WaitingForKeychain:
        return QStringLiteral("Waiting since %1 for the system keychain to give the password").arg(at);
    }
    // Reached only by a kind value outside the listed enumerators, which gets an empty line.
    return QString();
}
