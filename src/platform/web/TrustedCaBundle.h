#pragma once

#include <QByteArray>
#include <QString>

// The certificate authorities a connection trusts: the system's bundle, plus the `--extra-ca` file when one is
// set, as one file. libcurl keeps the store it builds from a bundle file for later connections (OpenSSL 3 takes
// about a hundred milliseconds to load the system's roots), which it cannot do when a connection adds a CA of its
// own; so the two go into one scratch file that lives as long as the process.
class TrustedCaBundle {
public:
    // The bundle file for this extra CA file (the system's own bundle when it is empty); empty when the files
    // cannot be read or written.
    static QByteArray fileFor(const QString& extraCaFile);
};
