/*
 * Turns a brand into comparable text and fills a brand with values that differ from its defaults.
 * BrandSnapshot writes one "Name=value" line per property: text as it is, byte properties in hex,
 * then the numbered banner and menu properties, each from 1 up to its count. FillEveryProperty
 * sets every one of those properties, so a save-then-load comparison of two snapshots points
 * straight at any property that did not round-trip.
 */
#include "BrandSnapshot.h"

#include "brand/RURedizizEdizire.h"

QStringList BrandSnapshot(const RURedizizEdizire& brand)
{
    QStringList lines = {
        QStringLiteral("ProgramName=") + brand.ProgramName(),
        QStringLiteral("CompanyName=") + brand.CompanyName(),
        QStringLiteral("CompanyURL=") + brand.CompanyURL(),
        QStringLiteral("ClickBankID=") + brand.ClickBankID(),
        QStringLiteral("LicenseAgreement=") + brand.LicenseAgreement(),
        QStringLiteral("MasterMenuCaption=") + brand.MasterMenuCaption(),
        QStringLiteral("ProgramIcon=") + QString::fromLatin1(brand.ProgramIcon().toHex()),
        QStringLiteral("SalesIcon=") + QString::fromLatin1(brand.SalesIcon().toHex()),
        QStringLiteral("BannerImage1=") + QString::fromLatin1(brand.BannerImage1().toHex()),
        QStringLiteral("BannerImage2=") + QString::fromLatin1(brand.BannerImage2().toHex()),
        QStringLiteral("BannerImage3=") + QString::fromLatin1(brand.BannerImage3().toHex()),
        QStringLiteral("BannerImage4=") + QString::fromLatin1(brand.BannerImage4().toHex()),
        QStringLiteral("BannerImage5=") + QString::fromLatin1(brand.BannerImage5().toHex()),
        QStringLiteral("CompanyLogo=") + QString::fromLatin1(brand.CompanyLogo().toHex()),
    };
    // Numbered properties start at 1, and each index up to the count gets its own line, so a
    // change at any position shows up under its own name.
    for (qint32 n = 1; n <= RURedizizEdizire::kBannerDestinations; ++n) {
        lines << QStringLiteral("BannerDestination%1=%2").arg(n).arg(brand.BannerDestination(n));
    }
    for (qint32 n = 1; n <= RURedizizEdizire::kMenuEntries; ++n) {
        lines << QStringLiteral("MenuDestination%1=%2").arg(n).arg(brand.MenuDestination(n));
        lines << QStringLiteral("MenuCaption%1=%2").arg(n).arg(brand.MenuCaption(n));
    }
    return lines;
}

void FillEveryProperty(RURedizizEdizire& brand)
{
    QByteArray everyByte;
    // All 256 byte values, 0 to 255, so any byte that a save or load mangles shows up in the hex.
    for (int value = 0; value < 256; ++value) {
        everyByte.append(char(value));
    }
    brand.setProgramName(QStringLiteral("Acme Sales Watch"));
    // Ampersand, angle brackets, double quotes and non-ASCII letters are the characters a text
    // file format has to escape or encode.
    brand.setCompanyName(QStringLiteral("Acme & Sons <Ltd> \"Ünïcode\""));
    brand.setCompanyURL(QStringLiteral("https://acme.example/?a=1&b=2"));
    brand.setClickBankID(QStringLiteral("acme42"));
    // CR LF line ends, an empty line, a leading tab, a double space and trailing spaces, which a
    // text round trip could easily normalise away.
    brand.setLicenseAgreement(QStringLiteral("Line one\r\nLine two\r\n\r\n\tIndented  line \r\n"));
    brand.setMasterMenuCaption(QStringLiteral("Acme Tools"));
    brand.setProgramIcon(everyByte);
    brand.setSalesIcon(QByteArrayLiteral("\x00\x00\x01\x00 sales"));
    brand.setBannerImage1(QByteArray("GIF89a banner one"));
    brand.setBannerImage2(QByteArray("abc"));
    brand.setBannerImage3(QByteArray());
    // 40 copies of the 256-byte run give 10,240 bytes, a banner much larger than the others.
    brand.setBannerImage4(everyByte.repeated(40));
    brand.setBannerImage5(QByteArray(1, '\0'));
    brand.setCompanyLogo(QByteArrayLiteral("\x89PNG logo"));
    for (qint32 n = 1; n <= RURedizizEdizire::kBannerDestinations; ++n) {
        brand.setBannerDestination(n, QStringLiteral("https://acme.example/banner/%1").arg(n));
    }
    for (qint32 n = 1; n <= RURedizizEdizire::kMenuEntries; ++n) {
        brand.setMenuDestination(n, QStringLiteral("https://acme.example/tool/%1").arg(n));
        // Odd entries get captions such as "Tool &1", "Tool &3"; even entries are left empty, so
        // both cases are covered.
        brand.setMenuCaption(n, n % 2 == 1 ? QStringLiteral("Tool &%1").arg(n) : QString());
    }
}
