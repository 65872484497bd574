// The operating system's name that the feedback sender reports: the Windows names by version record, and the name
// this system gives elsewhere.

#include "platform/system/OperatingSystemName.h"

#include <QSysInfo>
#include <QTest>

class OperatingSystemNameTest : public QObject {
    Q_OBJECT

private slots:
    void windowsNamesFollowTheVersionRecord_data();
    void windowsNamesFollowTheVersionRecord();
    void elsewhereTheSystemsOwnNameIsGiven();
};

// buildNumber is fixed at 2600 for every row, so rows that name no Windows version expect
// "major.minor.2600".
void OperatingSystemNameTest::windowsNamesFollowTheVersionRecord_data()
{
    QTest::addColumn<int>("platformId");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("servicePack");
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("suiteMask");
    QTest::addColumn<QString>("name");

    QTest::newRow("3.x") << 0 << 3 << 11 << "" << 0 << 0 << "Windows 3.x";
    QTest::newRow("95") << 1 << 4 << 0 << "" << 0 << 0 << "Windows 95";
    // A service pack string with a leading space and a small letter is still recognised as OSR2.
    QTest::newRow("95 OSR2, service pack in small letters") << 1 << 4 << 0 << " c" << 0 << 0 << "Windows 95 OSR2";
    QTest::newRow("98") << 1 << 4 << 10 << "" << 0 << 0 << "Windows 98";
    // Spaces on both sides of the letter still give SE.
    QTest::newRow("98 SE") << 1 << 4 << 10 << " A " << 0 << 0 << "Windows 98 SE";
    QTest::newRow("Me") << 1 << 4 << 90 << "" << 0 << 0 << "Windows Me";
    QTest::newRow("NT 3.51") << 2 << 3 << 51 << "" << 1 << 0 << "Windows NT 3.51";
    QTest::newRow("NT 4, any minor") << 2 << 4 << 7 << "Service Pack 6" << 1 << 0 << "Windows NT 4";
    QTest::newRow("2000 Professional") << 2 << 5 << 0 << "" << 1 << 0 << "Windows 2000 Professional";
    QTest::newRow("2000 DataCenter") << 2 << 5 << 0 << "" << 3 << 128 << "Windows 2000 DataCenter Server";
    QTest::newRow("2000 Advanced") << 2 << 5 << 0 << "" << 3 << 2 << "Windows 2000 Advanced Server";
    // 130 is 128 + 2, the DataCenter and Advanced masks together. The mask is compared whole, so
    // it matches neither, and plain Server results.
    QTest::newRow("2000 Server, mask compared whole") << 2 << 5 << 0 << "" << 3 << 130 << "Windows 2000 Server";
    // Product type 2 on 5.0 matches no named row and falls back to the numbers: 5.0.2600.
    QTest::newRow("2000, domain controller: no row") << 2 << 5 << 0 << "" << 2 << 0 << "5.0.2600";
    QTest::newRow("XP Home") << 2 << 5 << 1 << "" << 1 << 512 << "Windows XP Home Edition";
    // Mask 768 gives Professional where Home's row uses 512. The service pack text does not change
    // the name.
    QTest::newRow("XP Professional") << 2 << 5 << 1 << "Service Pack 3" << 1 << 768 << "Windows XP Professional";
    QTest::newRow(".NET Enterprise") << 2 << 5 << 1 << "" << 3 << 2 << "Windows .NET Enterprise Server";
    QTest::newRow(".NET Server") << 2 << 5 << 1 << "" << 2 << 16 << "Windows .NET Server";
    // 6.1 has no row of its own, so the numbers are given.
    QTest::newRow("Windows 7: numbers") << 2 << 6 << 1 << "Service Pack 1" << 1 << 256 << "6.1.2600";
    QTest::newRow("unknown minor of the 95 family") << 1 << 4 << 3 << "" << 0 << 0 << "4.3.2600";
    QTest::newRow("unknown platform") << 3 << 10 << 0 << "" << 1 << 0 << "10.0.2600";
}

void OperatingSystemNameTest::windowsNamesFollowTheVersionRecord()
{
    QFETCH(int, platformId);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, servicePack);
    QFETCH(int, productType);
    QFETCH(int, suiteMask);
    QFETCH(QString, name);
    // The ints from the table are narrowed to the record's field widths.
    WindowsVersionRecord record;
    record.platformId = quint32(platformId);
    record.majorVersion = quint32(major);
    record.minorVersion = quint32(minor);
    record.buildNumber = 2600;
    record.servicePack = servicePack;
    record.productType = quint8(productType);
    record.suiteMask = quint16(suiteMask);
    QCOMPARE(WindowsSystemName(record), name);
}

void OperatingSystemNameTest::elsewhereTheSystemsOwnNameIsGiven()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names its system by its version record");
#else
    // Outside Windows the name must be non-empty and exactly what Qt reports as the product name.
    QVERIFY(!OperatingSystemName().isEmpty());
    QCOMPARE(OperatingSystemName(), QSysInfo::prettyProductName());
#endif
}

QTEST_GUILESS_MAIN(OperatingSystemNameTest)
#include "tst_operating_system_name.moc"
