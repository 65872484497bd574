/*
 * Names the running operating system. OperatingSystemName fills a WindowsVersionRecord from
 * GetVersionExA and passes it to WindowsSystemName; on other platforms it returns Qt's product
 * name. WindowsSystemName picks a family by platformId and hands the record to windows95Family or
 * windowsNtFamily. Either helper returns an empty string when the numbers match no name it knows,
 * and that empty string makes WindowsSystemName fall back to "major.minor.build".
 */
#include "platform/system/OperatingSystemName.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QString windows95Family(const WindowsVersionRecord& record)
{
    // Upper-casing lets a lower-case letter match too; the letter may appear anywhere in the
    // string, so minor 0 with "c" gives "Windows 95 OSR2".
    const QString servicePack = record.servicePack.toUpper();
    switch (record.minorVersion) {
    case 0:
        return servicePack.contains(QLatin1Char('C')) ? QStringLiteral("Windows 95 OSR2")
                                                      : QStringLiteral("Windows 95");
    case 10:
        return servicePack.contains(QLatin1Char('A')) ? QStringLiteral("Windows 98 SE") : QStringLiteral("Windows 98");
    case 90:
        return QStringLiteral("Windows Me");
    default:
        return QString();
    }
}

QString windowsNtFamily(const WindowsVersionRecord& record)
{
    // Product type and suite mask are compared with ==, so a mask with extra bits, such as 2 plus
    // 16, is not kEnterprise and gets the plain server name.
    constexpr quint8 kWorkstation = 1;
    constexpr quint8 kServer = 3;
    constexpr quint16 kEnterprise = 2;
    constexpr quint16 kDataCenter = 128;
    constexpr quint16 kPersonal = 512;

    if (record.majorVersion == 3) {
        switch (record.minorVersion) {
        case 0:
            return QStringLiteral("Windows NT 3");
        case 1:
            return QStringLiteral("Windows NT 3.1");
        case 5:
            return QStringLiteral("Windows NT 3.5");
        case 51:
            return QStringLiteral("Windows NT 3.51");
        default:
            return QString();
        }
    }
    if (record.majorVersion == 4) {
        return QStringLiteral("Windows NT 4");
    }
    if (record.majorVersion == 5 && record.minorVersion == 0) {
        if (record.productType == kWorkstation) {
            return QStringLiteral("Windows 2000 Professional");
        }
        if (record.productType == kServer) {
            if (record.suiteMask == kDataCenter) {
                return QStringLiteral("Windows 2000 DataCenter Server");
            }
            return record.suiteMask == kEnterprise ? QStringLiteral("Windows 2000 Advanced Server")
                                                   : QStringLiteral("Windows 2000 Server");
        }
        // Version 5.0 with a product type other than 1 or 3 has no name here, so the caller shows
        // the numbers.
        return QString();
    }
    if (record.majorVersion == 5 && record.minorVersion == 1) {
        if (record.productType == kWorkstation) {
            return record.suiteMask == kPersonal ? QStringLiteral("Windows XP Home Edition")
                                                 : QStringLiteral("Windows XP Professional");
        }
        // Any product type other than kWorkstation, 0 included, is named as a server here.
        return record.suiteMask == kEnterprise ? QStringLiteral("Windows .NET Enterprise Server")
                                               : QStringLiteral("Windows .NET Server");
    }
    // A newer record, such as 6.1 build 7601, returns empty and becomes "6.1.7601".
    return QString();
}

} // namespace

QString WindowsSystemName(const WindowsVersionRecord& record)
{
    QString name;
    switch (record.platformId) {
    case 0:
        name = QStringLiteral("Windows 3.x");
        break;
    case 1:
        name = windows95Family(record);
        break;
    case 2:
        name = windowsNtFamily(record);
        break;
    default:
        break;
    }
    // Empty covers an unknown platformId as well as an unknown version within a known family.
    if (name.isEmpty()) {
        name = QStringLiteral("%1.%2.%3").arg(record.majorVersion).arg(record.minorVersion).arg(record.buildNumber);
    }
    return name;
}

QString OperatingSystemName()
{
#ifdef Q_OS_WIN
    // The size member tells GetVersionExA which structure it was given; the EX size makes it fill
    // in the product type and the suite mask too.
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // When the call fails, the result is empty rather than a guessed name.
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 1) {
        return QString();
    }
    WindowsVersionRecord record;
    record.platformId = info.dwPlatformId;
    record.majorVersion = info.dwMajorVersion;
    record.minorVersion = info.dwMinorVersion;
    record.buildNumber = info.dwBuildNumber;
    record.servicePack = QString::fromLocal8Bit(info.szCSDVersion);
    record.productType = info.wProductType;
    record.suiteMask = info.wSuiteMask;
    return WindowsSystemName(record);
#else
    return QSysInfo::prettyProductName();
#endif
}
