#pragma once

#include <QString>

// The marketplace's addresses as the monitor and the account viewer use them. Pages are recognised by their
// parsed address, never by a piece of text inside it, so that a look-alike address on another host is never
// taken for the service.

// Where every sign-in starts: the service's web host over plain http; the service leads on to its secure page.
QString ServiceSignInAddress();

// The secure sign-in page, the only page that is ever given an account's login and password: https, exactly the
// service's web host, a path beginning with "/login.htm".
bool IsServiceSignInPage(const QString& url);

// An account page: the service's domain or a host under it, a path beginning with "/account/".
bool IsServiceAccountPage(const QString& url);

// Where a sign-in form may be sent: https, exactly the service's web host, its standard port. Anything else (another
// host, a plain http address, another port) would hand the password to someone else or send it in clear.
bool IsServiceSignInTarget(const QString& url);
