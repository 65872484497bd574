#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the account viewer, a process of its own, needs for one opening. The program writes it to the viewer's
// standard input and closes it; it never goes on the command line or into the environment, which other processes
// of the machine may read, since it holds the account's password.
struct ViewerRequest {
    // Whether there is an account at the position opened; without one the sign-in form is submitted as the page
    // fills it.
    bool accountFound = false;
    QString login;
    QString password;
    // False when the keychain has not given the password: the user then signs in by hand.
    bool passwordKnown = false;
    // The connection settings in force when the viewer opens: the mappings (ConnectTo texts) and the extra CA file.
    QStringList connectTo;
    QString extraCaFile;
    // The program's own hosts, the only ones for which a certificate of the extra CA is accepted.
    QStringList ownHosts;

    QByteArray toJson() const;
    // No request when the text is not one that toJson() wrote.
    static std::optional<ViewerRequest> fromJson(const QByteArray& json);
};
