/*
 * Checks the brand definition held by RURedizizEdizire. The tests cover its values at creation,
 * the licence text read when a path is given, saving to and loading from the XML brand file, and
 * the element names and their order in that file. They also cover the Dirty flag and the
 * remembered file path, and how out-of-range indexes and lacking or broken files are handled. Most
 * checks compare BrandSnapshot, which gives one "Name=value" line per property, against a list
 * built here, so a change to any value shows as a changed line. FillEveryProperty supplies a brand
 * with every value set for the save-and-load tests, and init gives each test a fresh temporary
 * folder.
 */
#include "BrandSnapshot.h"
#include "TestFiles.h"

#include "brand/RURedizizEdizire.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

namespace {

QStringList creationSnapshot(const QString& licence)
{
    QStringList lines = {
        QStringLiteral("ProgramName=Tallivox"),
        QStringLiteral("CompanyName="),
        QStringLiteral("CompanyURL=http://"),
        QStringLiteral("ClickBankID="),
        QStringLiteral("LicenseAgreement=") + licence,
        QStringLiteral("MasterMenuCaption=Other Tools"),
        QStringLiteral("ProgramIcon=00"),
        QStringLiteral("SalesIcon=00"),
        QStringLiteral("BannerImage1=00"),
        QStringLiteral("BannerImage2=00"),
        QStringLiteral("BannerImage3=00"),
        QStringLiteral("BannerImage4=00"),
        QStringLiteral("BannerImage5=00"),
        QStringLiteral("CompanyLogo="),
    };
    // Six banner destinations, the sixth included, followed by ten menu entries, each destination
    // followed by its caption.
    for (int n = 1; n <= 6; ++n) {
        lines << QStringLiteral("BannerDestination%1=http://").arg(n);
    }
    for (int n = 1; n <= 10; ++n) {
        lines << QStringLiteral("MenuDestination%1=http://").arg(n) << QStringLiteral("MenuCaption%1=").arg(n);
    }
    return lines;
}

// A brand file as a distributor's older tool may have laid it down, written by hand here so that the test does not
// depend on how the program itself writes.
QByteArray handWrittenBrandFile(const QByteArray& masterMenuCaption)
{
    // The caption line is inserted as given, so a test can choose an empty or a self-closing
    // element. The banner is stored as base64 text marked binary="1", the mark the program's own
    // files give images.
    return "<?xml version=\"1.0\"?>\n<CBBranderDefinition>\n"
           "  <ProgramName>Acme</ProgramName>\n" +
           masterMenuCaption + "\n  <Banner1 binary=\"1\">" + QByteArray("abc").toBase64() +
           "</Banner1>\n"
           "</CBBranderDefinition>\n";
}

// Pairs a name, used as the failure message, with a call that changes one property.
struct Setter {
    const char* name;
    std::function<void(RURedizizEdizire&)> set;
};

const std::vector<Setter>& everySetter()
{
    // Built once, with one entry per property. Banner destination 6, menu destination 10 and menu
    // caption 1 stand for the indexed properties.
    static const std::vector<Setter> setters = {
        {"ProgramName", [](RURedizizEdizire& b) { b.setProgramName(QStringLiteral("x")); }},
        {"CompanyName", [](RURedizizEdizire& b) { b.setCompanyName(QStringLiteral("x")); }},
        {"CompanyURL", [](RURedizizEdizire& b) { b.setCompanyURL(QStringLiteral("x")); }},
        {"ClickBankID", [](RURedizizEdizire& b) { b.setClickBankID(QStringLiteral("x")); }},
        {"LicenseAgreement", [](RURedizizEdizire& b) { b.setLicenseAgreement(QStringLiteral("x")); }},
        {"MasterMenuCaption", [](RURedizizEdizire& b) { b.setMasterMenuCaption(QStringLiteral("x")); }},
        {"ProgramIcon", [](RURedizizEdizire& b) { b.setProgramIcon("x"); }},
        {"SalesIcon", [](RURedizizEdizire& b) { b.setSalesIcon("x"); }},
        {"BannerImage1", [](RURedizizEdizire& b) { b.setBannerImage1("x"); }},
        {"BannerImage2", [](RURedizizEdizire& b) { b.setBannerImage2("x"); }},
        {"BannerImage3", [](RURedizizEdizire& b) { b.setBannerImage3("x"); }},
        {"BannerImage4", [](RURedizizEdizire& b) { b.setBannerImage4("x"); }},
        {"BannerImage5", [](RURedizizEdizire& b) { b.setBannerImage5("x"); }},
        {"CompanyLogo", [](RURedizizEdizire& b) { b.setCompanyLogo("x"); }},
        {"BannerDestination 6", [](RURedizizEdizire& b) { b.setBannerDestination(6, QStringLiteral("x")); }},
        {"MenuDestination 10", [](RURedizizEdizire& b) { b.setMenuDestination(10, QStringLiteral("x")); }},
        {"MenuCaption 1", [](RURedizizEdizire& b) { b.setMenuCaption(1, QStringLiteral("x")); }},
    };
    return setters;
}

} // namespace

class BrandDefinition : public QObject {
    Q_OBJECT

private slots:
    void init();

    void creationGivesTheInitialValues();
    void creationReadsTheLicenceTextWithCrLf();
    void savedBrandLoadsBackUnchanged();
    void fileHoldsTheNamesInTheirOrder();
    void loadClearsDirtyAndRemembersThePath();
    void everySetterButTheTwoMarksDirty();
    void saveWithEmptyPathWritesToTheRememberedFile();
    void failedSaveKeepsTheChangesMarked();
    void emptyMasterMenuCaptionLoadsEmpty();
    void threeByteBannerLoadsAsThreeBytes();
    void whatTheFileLacksKeepsItsValue_data();
    void whatTheFileLacksKeepsItsValue();
    void indexOutsideTheRangeReachesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void BrandDefinition::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void BrandDefinition::creationGivesTheInitialValues()
{
    const RURedizizEdizire brand;
    // A new brand is not dirty and remembers no file.
    QCOMPARE(BrandSnapshot(brand), creationSnapshot(QString()));
    QCOMPARE(brand.Dirty(), false);
    QCOMPARE(brand.ProjectFileName(), QString());
    // The program icon starts as one zero byte, while the logo starts empty.
    QCOMPARE(brand.ProgramIcon(), QByteArray(1, '\0'));
    QVERIFY(brand.CompanyLogo().isEmpty());
}

void BrandDefinition::creationReadsTheLicenceTextWithCrLf()
{
    const QString licence = m_dir->filePath(QStringLiteral("default.txt"));
    writeFile(licence, "First line\nSecond line\r\n\r\nLast line\n");
    // Line ends come back as CR LF, lone LF lines included. An empty line is kept, and the final
    // line break is dropped.
    const RURedizizEdizire brand(licence);
    QCOMPARE(brand.LicenseAgreement(), QStringLiteral("First line\r\nSecond line\r\n\r\nLast line"));
    QCOMPARE(brand.Dirty(), false);

    // A missing licence file leaves the licence empty and every other value at its creation value.
    const RURedizizEdizire withoutLicence(m_dir->filePath(QStringLiteral("missing.txt")));
    QCOMPARE(BrandSnapshot(withoutLicence), creationSnapshot(QString()));
}

void BrandDefinition::savedBrandLoadsBackUnchanged()
{
    RURedizizEdizire original;
    FillEveryProperty(original);
    const QString fileName = m_dir->filePath(QStringLiteral("acme.brn"));
    QVERIFY(original.SaveToXML(fileName));

    RURedizizEdizire loaded;
    QVERIFY(loaded.LoadFromXML(fileName));
    // Every property must survive a save followed by a load.
    QCOMPARE(BrandSnapshot(loaded), BrandSnapshot(original));
    QCOMPARE(loaded.BannerDestination(6), QStringLiteral("https://acme.example/banner/6"));
    QCOMPARE(loaded.MenuCaption(2), QString());
    // The licence keeps its tab, double space and trailing CR LF through the file.
    QCOMPARE(loaded.LicenseAgreement(), QStringLiteral("Line one\r\nLine two\r\n\r\n\tIndented  line \r\n"));
    QCOMPARE(loaded.BannerImage3(), QByteArray());
}

void BrandDefinition::fileHoldsTheNamesInTheirOrder()
{
    RURedizizEdizire brand;
    FillEveryProperty(brand);
    const QString fileName = m_dir->filePath(QStringLiteral("order.brn"));
    QVERIFY(brand.SaveToXML(fileName));
    const QByteArray content = readFile(fileName);
    // The file spells the element ClickbankID, with a small b, although the property is
    // ClickBankID. The property's spelling must not appear anywhere in the file.
    QVERIFY(content.contains("<ClickbankID>acme42</ClickbankID>"));
    QVERIFY(!content.contains("ClickBankID"));

    // The text values come first, in this order. Then come the six banner destinations, then each
    // menu's destination and caption in pairs, and finally the images.
    QStringList expected = {QStringLiteral("ProgramName"),      QStringLiteral("CompanyName"),
                            QStringLiteral("CompanyURL"),       QStringLiteral("ClickbankID"),
                            QStringLiteral("LicenseAgreement"), QStringLiteral("MasterMenuCaption")};
    for (int n = 1; n <= 6; ++n) {
        expected << QStringLiteral("BannerDestination%1").arg(n);
    }
    for (int n = 1; n <= 10; ++n) {
        expected << QStringLiteral("MenuDestination%1").arg(n) << QStringLiteral("MenuCaption%1").arg(n);
    }
    // The images come last, each marked binary="1": first the logo, then the two icons, then the
    // banners under the names Banner1 to Banner5.
    const QStringList binary = {QStringLiteral("CompanyLogo"), QStringLiteral("ProgramIcon"),
                                QStringLiteral("SalesIcon"),   QStringLiteral("Banner1"),
                                QStringLiteral("Banner2"),     QStringLiteral("Banner3"),
                                QStringLiteral("Banner4"),     QStringLiteral("Banner5")};
    expected << binary;

    QXmlStreamReader xml(content);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("CBBranderDefinition"));
    QStringList names;
    QStringList binaryNames;
    // Reads only the root's direct children; skipCurrentElement passes over each child's content,
    // so nested elements are not counted.
    while (xml.readNextStartElement()) {
        names << xml.name().toString();
        if (xml.attributes().value(QStringLiteral("binary")) == QStringLiteral("1")) {
            binaryNames << xml.name().toString();
        }
        xml.skipCurrentElement();
    }
    // A parse error would mean the file is malformed; it is reported with the reader's own
    // message.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names, expected);
    QCOMPARE(binaryNames, binary);
}

void BrandDefinition::loadClearsDirtyAndRemembersThePath()
{
    RURedizizEdizire saved;
    FillEveryProperty(saved);
    const QString fileName = m_dir->filePath(QStringLiteral("acme.brn"));
    QVERIFY(saved.SaveToXML(fileName));
    // A successful save clears Dirty and remembers the file it wrote.
    QCOMPARE(saved.Dirty(), false);
    QCOMPARE(saved.ProjectFileName(), fileName);

    RURedizizEdizire brand;
    brand.setProgramName(QStringLiteral("changed before the load"));
    QVERIFY(brand.Dirty());
    // Loading replaces the unsaved change and clears Dirty.
    QVERIFY(brand.LoadFromXML(fileName));
    QCOMPARE(brand.Dirty(), false);
    QCOMPARE(brand.ProjectFileName(), fileName);
}

void BrandDefinition::everySetterButTheTwoMarksDirty()
{
    for (const Setter& setter : everySetter()) {
        RURedizizEdizire brand;
        setter.set(brand);
        QVERIFY2(brand.Dirty(), setter.name);
    }
    RURedizizEdizire brand;
    // setProjectFileName and setDirty are the two setters that do not mark the brand dirty.
    brand.setProjectFileName(QStringLiteral("/somewhere/else.brn"));
    QCOMPARE(brand.Dirty(), false);
    QCOMPARE(brand.ProjectFileName(), QStringLiteral("/somewhere/else.brn"));
    brand.setDirty(true);
    QCOMPARE(brand.Dirty(), true);
    brand.setDirty(false);
    QCOMPARE(brand.Dirty(), false);
}

void BrandDefinition::saveWithEmptyPathWritesToTheRememberedFile()
{
    const QString first = m_dir->filePath(QStringLiteral("first.brn"));
    const QString second = m_dir->filePath(QStringLiteral("second.brn"));
    RURedizizEdizire brand;
    QVERIFY(brand.SaveToXML(first));
    QVERIFY(brand.LoadFromXML(first));

    brand.setCompanyName(QStringLiteral("Saved to the loaded file"));
    // An empty path saves to the remembered file, which here is the one last loaded.
    QVERIFY(brand.SaveToXML(QString()));
    QCOMPARE(brand.Dirty(), false);
    QCOMPARE(brand.ProjectFileName(), first);
    RURedizizEdizire check;
    check.LoadFromXML(first);
    QCOMPARE(check.CompanyName(), QStringLiteral("Saved to the loaded file"));

    // Saving under a new name makes that file the remembered one, so the next empty-path save goes
    // there and the first file keeps its earlier content.
    QVERIFY(brand.SaveToXML(second));
    QCOMPARE(brand.ProjectFileName(), second);
    brand.setCompanyName(QStringLiteral("Saved to the second file"));
    QVERIFY(brand.SaveToXML(QString()));
    check.LoadFromXML(second);
    QCOMPARE(check.CompanyName(), QStringLiteral("Saved to the second file"));
    check.LoadFromXML(first);
    QCOMPARE(check.CompanyName(), QStringLiteral("Saved to the loaded file"));
}

void BrandDefinition::failedSaveKeepsTheChangesMarked()
{
    RURedizizEdizire never;
    never.setProgramName(QStringLiteral("Nowhere to go"));
    // With no file remembered, the save fails and the change stays marked.
    QCOMPARE(never.SaveToXML(QString()), false); // no file loaded or saved yet
    QVERIFY(never.Dirty());

    const QString unwritable = m_dir->filePath(QStringLiteral("no-such-folder/acme.brn"));
    // Saving to an unwritable path fails and keeps Dirty set, yet the path is still remembered and
    // no file is created.
    QCOMPARE(never.SaveToXML(unwritable), false);
    QVERIFY(never.Dirty());
    QCOMPARE(never.ProjectFileName(), unwritable);
    QVERIFY(!QFile::exists(unwritable));
}

void BrandDefinition::emptyMasterMenuCaptionLoadsEmpty()
{
    const QString fileName = m_dir->filePath(QStringLiteral("hand.brn"));
    // An empty element gives an empty caption, not the creation value Other Tools; the
    // self-closing form tested below must do the same.
    writeFile(fileName, handWrittenBrandFile("  <MasterMenuCaption></MasterMenuCaption>"));
    RURedizizEdizire brand;
    brand.LoadFromXML(fileName);
    QCOMPARE(brand.ProgramName(), QStringLiteral("Acme"));
    QCOMPARE(brand.MasterMenuCaption(), QString());

    writeFile(fileName, handWrittenBrandFile("  <MasterMenuCaption/>"));
    RURedizizEdizire selfClosing;
    selfClosing.LoadFromXML(fileName);
    QCOMPARE(selfClosing.MasterMenuCaption(), QString());
}

void BrandDefinition::threeByteBannerLoadsAsThreeBytes()
{
    const QString fileName = m_dir->filePath(QStringLiteral("hand.brn"));
    writeFile(fileName, handWrittenBrandFile(QByteArray()));
    RURedizizEdizire brand;
    brand.LoadFromXML(fileName);
    // The three bytes come back as three bytes.
    QCOMPARE(brand.BannerImage1(), QByteArray("abc"));
    // A banner the file lacks keeps its creation value of one zero byte.
    QCOMPARE(brand.BannerImage2(), QByteArray(1, '\0'));
}

void BrandDefinition::whatTheFileLacksKeepsItsValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("programName");
    // Every row must still load successfully. A missing file, an empty file, a cut-off file and
    // binary garbage all leave the program name at its creation value. The cut-off row shows that
    // even a complete ProgramName element is not applied when the file breaks further on.
    QTest::newRow("no file") << QByteArray() << QStringLiteral("Tallivox");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("Tallivox");
    QTest::newRow("cut short") << QByteArray("<CBBranderDefinition><ProgramName>Half</ProgramName><CompanyN")
                               << QStringLiteral("Tallivox");
    QTest::newRow("not a brand file") << QByteArrayLiteral("\x89PNG\r\n\x1a\n binary garbage")
                                      << QStringLiteral("Tallivox");
    // Only a well-formed file changes the program name.
    QTest::newRow("one value, no images")
        << QByteArray("<CBBranderDefinition><ProgramName>Only Name</ProgramName></CBBranderDefinition>")
        << QStringLiteral("Only Name");
}

void BrandDefinition::whatTheFileLacksKeepsItsValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, programName);
    const QString fileName = m_dir->filePath(QStringLiteral("lacking.brn"));
    if (!content.isNull()) {
        writeFile(fileName, content);
    }
    RURedizizEdizire brand;
    // This value is set before the load to show that a value the file lacks keeps whatever the
    // brand already held, not the creation value.
    brand.setCompanyName(QStringLiteral("set before the load"));
    // LoadFromXML reports success in every row, missing and broken files included.
    QVERIFY(brand.LoadFromXML(fileName));

    QStringList expected = creationSnapshot(QString());
    // Only the first two lines of the creation snapshot may differ.
    expected[0] = QStringLiteral("ProgramName=") + programName;
    expected[1] = QStringLiteral("CompanyName=set before the load");
    QCOMPARE(BrandSnapshot(brand), expected);
    QCOMPARE(brand.Dirty(), false);
    // Even when nothing was read, Dirty is cleared and the path is remembered.
    QCOMPARE(brand.ProjectFileName(), fileName);
}

void BrandDefinition::indexOutsideTheRangeReachesNothing()
{
    RURedizizEdizire brand;
    // Banner indexes run from 1 to 6, so 0, 7, negative and very large indexes set nothing and
    // read empty.
    for (const qint32 index : {-1, 0, 7, 1 << 30}) {
        brand.setBannerDestination(index, QStringLiteral("x"));
        QCOMPARE(brand.BannerDestination(index), QString());
    }
    // Menu indexes run from 1 to 10.
    for (const qint32 index : {-1, 0, 11, 1 << 30}) {
        brand.setMenuDestination(index, QStringLiteral("x"));
        brand.setMenuCaption(index, QStringLiteral("x"));
        QCOMPARE(brand.MenuDestination(index), QString());
        QCOMPARE(brand.MenuCaption(index), QString());
    }
    // Setting an out-of-range index neither marks the brand dirty nor changes any value.
    QCOMPARE(brand.Dirty(), false);
    QCOMPARE(BrandSnapshot(brand), creationSnapshot(QString()));
    // An in-range index still reads its creation value, so the empty reads above come from the
    // range check, not from an empty value.
    QCOMPARE(brand.MenuDestination(10), QStringLiteral("http://"));
}

QTEST_GUILESS_MAIN(BrandDefinition)
#include "tst_brand_definition.moc"
