/*
 * Checks the banner rotation, which picks one of a brand's five banners and writes two files into
 * the app folder: the banner's image as img.gif, and a page linking the banner's destination as
 * banner.htm. init gives each test function and each data row a fresh temporary folder and points
 * the app folder at it; cleanupTestCase undoes that override. WriteBannerFiles returns the draw,
 * which holds the banner number and whether an image was written. The tests compare the draw
 * against the written files and read the page back through ParsedHtml to see the link a browser
 * would follow. Banners shorter than four bytes count as absent.
 */
#include "ProcessSettings.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "brand/BannerPage.h"
#include "brand/BannerRotation.h"
#include "brand/RURedizizEdizire.h"
#include "platform/html/ParsedHtml.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// With five equally likely banners, 100 draws make it very unlikely that any one is never drawn,
// and the first test relies on that.
constexpr int kRotations = 100;

QString destination(int n)
{
    return QStringLiteral("https://banner%1.example/offer?id=%1").arg(n);
}

// A brand whose banners have the given sizes and whose six destinations differ, the About box's sixth included.
void setUp(RURedizizEdizire& brand, const QList<int>& bannerSizes)
{
    // Member-function pointers let one loop fill banner n with bannerSizes[n - 1] copies of the
    // digit n, so a size of 900 for banner 5 gives 900 '5' bytes. bannerSizes needs at least five
    // entries.
    const std::array<void (RURedizizEdizire::*)(const QByteArray&), 5> setters = {
        &RURedizizEdizire::setBannerImage1, &RURedizizEdizire::setBannerImage2, &RURedizizEdizire::setBannerImage3,
        &RURedizizEdizire::setBannerImage4, &RURedizizEdizire::setBannerImage5};
    for (int n = 1; n <= 5; ++n) {
        (brand.*setters[n - 1])(QByteArray(bannerSizes[n - 1], char('0' + n)));
    }
    for (int n = 1; n <= 6; ++n) {
        brand.setBannerDestination(n, destination(n));
    }
}

// Builds the exact bytes WriteBannerPage is expected to write, CR LF line ends included. The link
// must already be escaped, because it is pasted in unchanged.
QByteArray pageFor(const QByteArray& escapedLink)
{
    return "<html>\r\n<body bgcolor=\"#FFFFFF\" style=\"margin: 0;\">\r\n<a target=\"_blank\" href=\"" + escapedLink +
           "\"><img border=\"0\" src=\"img.gif\"></a>\r\n</body>\r\n</html>\r\n";
}

// The tags of every element a browser builds from the page, and the link's address as the browser reads it.
struct ReadPage {
    QStringList tags;
    QString href;
};

// Reads the page as Latin-1, which is enough because the escaping leaves only ASCII in it. A
// failed parse gives an empty tag list and an empty href.
ReadPage readPage(const QByteArray& page)
{
    ReadPage read;
    const std::unique_ptr<ParsedHtml> parsed = ParsedHtml::parse(QString::fromLatin1(page));
    for (int i = 0; parsed && i < parsed->elementCount(); ++i) {
        read.tags << parsed->tagName(i);
        if (parsed->tagName(i) == QLatin1String("a")) {
            // Keeps the href of the last a element; the written page has only one.
            read.href = parsed->attribute(i, "href");
        }
    }
    return read;
}

} // namespace

class BannerRotation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void withoutAPresentBannerTheImageStaysAndAnyOfTheFiveIsLinked();
    void aPresentBannerIsAlwaysChosen_data();
    void aPresentBannerIsAlwaysChosen();
    void pageHasItsFiveLines();
    void linkIsWrittenAsAnAttributeValue_data();
    void linkIsWrittenAsAnAttributeValue();
    void eachFileIsWrittenAnew();

private:
    QString file(const char* name) const { return QDir(m_dir->path()).filePath(QLatin1String(name)); }

    // The folder is held by pointer so that init can replace it before each test, leaving no files
    // from an earlier test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void BannerRotation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SetAppFolderOverride(m_dir->path());
}

void BannerRotation::cleanupTestCase()
{
    ResetProcessSettings();
}

void BannerRotation::withoutAPresentBannerTheImageStaysAndAnyOfTheFiveIsLinked()
{
    RURedizizEdizire brand;
    // Every size here is below four bytes, so no banner is present.
    setUp(brand, {1, 3, 0, 2, 3});
    // Writes a known img.gif first, so the test can check that a draw without a present banner
    // leaves the image alone.
    writeFile(file("img.gif"), "the program icon, written at set-up");

    QSet<int> linked;
    for (int i = 0; i < kRotations; ++i) {
        const std::optional<BannerDraw> draw = WriteBannerFiles(brand, *QRandomGenerator::global());
        QVERIFY(draw);
        QVERIFY(!draw->imageShown);
        QVERIFY2(draw->index >= 1 && draw->index <= 5, qPrintable(QString::number(draw->index)));
        // The destinations are plain ASCII, so their UTF-8 bytes match what the escaping writes.
        QCOMPARE(readFile(file("banner.htm")), pageFor(destination(draw->index).toUtf8()));
        linked.insert(draw->index);
    }
    QCOMPARE(readFile(file("img.gif")), QByteArray("the program icon, written at set-up"));
    // Every one of the five comes up in 100 fair draws (missing one has a chance of about 1 in 10^9); the sixth,
    // the About box's logo link, never does.
    QCOMPARE(linked, (QSet<int>{1, 2, 3, 4, 5}));
}

void BannerRotation::aPresentBannerIsAlwaysChosen_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("present");
    // Only banner 3 has four bytes, so every draw must pick it.
    QTest::newRow("four bytes are present, three are not") << QList<int>{3, 3, 4, 3, 3} << 3;
    QTest::newRow("the last of the five") << QList<int>{1, 1, 1, 1, 5000} << 5;
    QTest::newRow("the first of the five") << QList<int>{120, 0, 1, 2, 3} << 1;
}

void BannerRotation::aPresentBannerIsAlwaysChosen()
{
    QFETCH(QList<int>, sizes);
    QFETCH(int, present);
    RURedizizEdizire brand;
    setUp(brand, sizes);
    for (int i = 0; i < kRotations; ++i) {
        const std::optional<BannerDraw> draw = WriteBannerFiles(brand, *QRandomGenerator::global());
        QVERIFY(draw);
        QCOMPARE(draw->index, present);
        QVERIFY(draw->imageShown);
    }
    // After the draws, img.gif holds the present banner's own bytes; in the first row, that is
    // four '3' bytes.
    QCOMPARE(readFile(file("img.gif")), QByteArray(sizes[present - 1], char('0' + present)));
    // Compares the href as the parser decodes it, not as raw bytes.
    QCOMPARE(readPage(readFile(file("banner.htm"))).href, destination(present));
}

void BannerRotation::pageHasItsFiveLines()
{
    // WriteBannerPage returns the path it wrote, which must be banner.htm in the app folder.
    const QString path = WriteBannerPage(QStringLiteral("http://www.example.com/"));
    QCOMPARE(path, file("banner.htm"));
    const QByteArray page = readFile(path);
    QCOMPARE(page, "<html>\r\n"
                   "<body bgcolor=\"#FFFFFF\" style=\"margin: 0;\">\r\n"
                   "<a target=\"_blank\" href=\"http://www.example.com/\"><img border=\"0\" src=\"img.gif\"></a>\r\n"
                   "</body>\r\n"
                   "</html>\r\n");
    const QList<QByteArray> lines = page.split('\n');
    // Splitting on LF leaves six pieces, the last one empty after the final CR LF.
    QCOMPARE(lines.size(), 6); // five lines, each ended by CR LF
    QCOMPARE(lines[0].size(), 6 + 1);
    // The body line is 43 characters, plus the CR that the split leaves behind.
    QCOMPARE(lines[1].size(), 43 + 1);
    // The link line is the 25 characters before the address, the address itself and the 36
    // characters after it, plus the CR: 25 + 23 + 36 + 1 = 85.
    QCOMPARE(lines[2].size(), 25 + QByteArray("http://www.example.com/").size() + 36 + 1);
}

void BannerRotation::linkIsWrittenAsAnAttributeValue_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("written");
    // These rows cover each escaping rule. Quotation marks, <, > and & become named references.
    // Characters beyond ASCII and line breaks become decimal references, so ü is written as &#252;
    // and € as &#8364;. An empty link stays empty.
    QTest::newRow("quotation mark") << QStringLiteral("http://a.example/say?q=\"hi\"")
                                    << QByteArray("http://a.example/say?q=&quot;hi&quot;");
    // A link that tries to close the attribute and open a script must stay inside the attribute
    // value.
    QTest::newRow("markup and script") << QStringLiteral("x\"><script>alert(1)</script><a href=\"y")
                                       << QByteArray("x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;a href="
                                                     "&quot;y");
    QTest::newRow("ampersand") << QStringLiteral("http://a.example/?a=1&amp=2")
                               << QByteArray("http://a.example/?a=1&amp;amp=2");
    QTest::newRow("beyond ASCII") << QStringLiteral("http://b\u00FCcher.example/\u20AC")
                                  << QByteArray("http://b&#252;cher.example/&#8364;");
    QTest::newRow("line break") << QStringLiteral("http://a.example/\r\nnext")
                                << QByteArray("http://a.example/&#13;&#10;next");
    QTest::newRow("empty") << QString() << QByteArray();
}

void BannerRotation::linkIsWrittenAsAnAttributeValue()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, written);
    const QByteArray page = readFile(WriteBannerPage(link));
    QCOMPARE(page, pageFor(written));
    // A browser builds the page's own elements and nothing more, and its link leads where the brand says.
    const ReadPage read = readPage(page);
    // The parser adds a head element that the page does not write. Any element built from the link
    // would change this list.
    QCOMPARE(read.tags, (QStringList{"html", "head", "body", "a", "img"}));
    // Decoding the written value must give back the brand's link exactly.
    QCOMPARE(read.href, link);
}

void BannerRotation::eachFileIsWrittenAnew()
{
    RURedizizEdizire brand;
    setUp(brand, {1, 1, 1, 1, 900});
    // A 10000-character link and a 20000-byte image are left in place first. Both are longer than
    // what the draw writes, so stale tail bytes would show if the files were not written anew.
    WriteBannerPage(QString(10000, QLatin1Char('x')));
    writeFile(file("img.gif"), QByteArray(20000, 'z'));
    // Only banner 5, at 900 bytes, is present, so the outcome of the draw is fixed.
    QVERIFY(WriteBannerFiles(brand, *QRandomGenerator::global()));
    QCOMPARE(readFile(file("img.gif")), QByteArray(900, '5'));
    QCOMPARE(readFile(file("banner.htm")), pageFor(destination(5).toUtf8()));
}

QTEST_GUILESS_MAIN(BannerRotation)
#include "tst_banner_rotation.moc"
