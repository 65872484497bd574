#pragma once

#include <QByteArray>
#include <QString>

// The certificate authorities a connection trusts: the system's, plus the `--extra-ca` file when one is set.
// Where libcurl knows the system's hashed CA folder, connections use it: OpenSSL then reads only the root that a
// server's chain leads to, rather than parsing every root of the system's bundle (about 20 ms and a megabyte at the
// first TLS connection of a run); the extra file, a CA or two, is read as it is. Without such a folder the system's
// bundle and the extra file go into one scratch file that lives as long as the process, which libcurl keeps loaded
// for later connections (it cannot when a connection adds a CA of its own).
class TrustedCaBundle {
public:
    struct Trust {
        QByteArray caFile;   // for CURLOPT_CAINFO; empty: none
        QByteArray caFolder; // for CURLOPT_CAPATH; empty: none
        bool isEmpty() const { return caFile.isEmpty() && caFolder.isEmpty(); }
    };

    // The trust for this extra CA file (the system's alone when it is empty); empty when the files cannot be read
    // or written.
    static Trust forExtraCaFile(const QString& extraCaFile);
};
