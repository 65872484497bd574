#pragma once

#include <QString>

// Why a document browser's load failed. A failed load completes as a document at an error address that names the
// reason, never at an address that was asked for, so the address alone tells a handler what went wrong.
enum class LoadFailure {
    None, // the document came from a server
    TimedOut,
    CannotConnect, // no such host, or nobody listening
    CertificateRefused,
    Other,
};

// The error address of a failed load; `reason` is the browser's own short word for it ("timeout", "tls", ...).
QString ErrorAddress(const QString& reason);
// What the document's address says of its load: None for any address that is not an error address.
LoadFailure LoadFailureOf(const QString& url);
