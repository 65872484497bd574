#include "monitor/AccountStatus.h"

namespace {

QString failureText(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::TimedOut:
        return QStringLiteral("time-out");
    case LoadFailure::CannotConnect:
        return QStringLiteral("cannot connect");
    case LoadFailure::CertificateRefused:
        return QStringLiteral("certificate refused");
    case LoadFailure::None:
    case LoadFailure::Other:
        break;
    }
    return QStringLiteral("the page did not load");
}

} // namespace

QString AccountStatus::describe() const
{
    const QString at = time.toString(QStringLiteral("HH:mm"));
    switch (kind) {
    case Kind::NotRead:
        return QStringLiteral("Not read yet");
    case Kind::Read:
        return serviceHour ? QStringLiteral("Read at %1 (service hour %2)").arg(at).arg(*serviceHour)
                           : QStringLiteral("Read at %1").arg(at);
    case Kind::Refused:
        return QStringLiteral("Sign-in refused at %1: check the account's login and password").arg(at);
    case Kind::NotRecognised:
        return QStringLiteral("Page not recognised at %1").arg(at);
    case Kind::NoAnswer:
        return QStringLiteral("No answer at %1 (%2)").arg(at, failureText(failure));
    case Kind::ApiRefused:
        return QStringLiteral("API key refused, or the day's quota is used up (at %1; next try after %2)")
            .arg(at, heldUntil.toString(QStringLiteral("HH:mm")));
    case Kind::NotUnderstood:
        return QStringLiteral("API answer not understood at %1").arg(at);
    case Kind::HeldBack:
        return QStringLiteral("Held back at %1: the service is asked again from %2")
            .arg(at, heldUntil.toString(heldUntil.date() == time.date() ? QStringLiteral("HH:mm")
                                                                        : QStringLiteral("yyyy-MM-dd HH:mm")));
    case Kind::WaitingForKeychain:
        return QStringLiteral("Waiting for the keychain to give the password (since %1)").arg(at);
    }
    return QString();
}
