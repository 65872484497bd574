#pragma once

#include <QString>
#include <QtGlobal>

// The fields of a Windows version record (OSVERSIONINFOEX) that the system's name depends on.
struct WindowsVersionRecord {
    quint32 platformId = 0;
    quint32 majorVersion = 0;
    quint32 minorVersion = 0;
    quint32 buildNumber = 0;
    QString servicePack;
    quint8 productType = 0;
    quint16 suiteMask = 0;
};

// The name of the running operating system, as the feedback sender reports it: on Windows the name its version
// record gives (empty when the system will not tell), elsewhere the system's own product name.
QString OperatingSystemName();

// The Windows system a version record describes, by the names of the systems the program was first written for;
// a newer one is its version numbers, "major.minor.build". The suite mask is compared whole, not bit by bit.
QString WindowsSystemName(const WindowsVersionRecord& record);
