/*
 * Runs the built brand tool as a separate process and checks its two commands. make turns a
 * key=value text file, image files and an optional licence file into a brand file, and dump prints
 * a brand file back as such text. Each test gets a new temporary folder, and runTool collects exit
 * code, standard output and standard error. The make test loads the result with RURedizizEdizire
 * and checks each value and image, while the dump test round-trips a filled brand through dump and
 * make and compares snapshots. Bad input must exit with 2, name the problem and leave both a new
 * and an existing target untouched.
 */
#include "BrandSnapshot.h"
#include "TestFiles.h"

#include "brand/RURedizizEdizire.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode stays -1 when the tool timed out or did not exit normally, so a hang or crash never
// passes as 0 or 2.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(TALLIVOX_BRAND_TOOL), arguments);
    ToolRun run;
    // Waits up to 30 seconds; a hung tool is killed, given 5 seconds to end, and the default run
    // is returned. A tool that never started also lands here, since waitForFinished then returns
    // false.
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return run;
    }
    // A crashed tool gives -1 whatever exit code QProcess reports for it.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = tool.readAllStandardOutput();
    run.error = tool.readAllStandardError();
    return run;
}

// Exercises the parser's edge cases: a comment line, a CRLF ending that must not reach the value,
// XML-special characters, backslash escapes written as two characters, an empty value, a blank
// line, an '=' inside a value where only the first one splits, and two-digit indices.
const QByteArray kValues = "# A distributor's brand\n"
                           "ProgramName=Acme Sales Watch\n"
                           "CompanyName=Acme & Sons <Ltd>\r\n"
                           "CompanyURL=https://acme.example/?a=1&b=2\n"
                           "ClickbankID=acme42\n"
                           "LicenseAgreement=Line one\\r\\nLine two\\r\\n\\tIndented \\\\ back\n"
                           "MasterMenuCaption=\n"
                           "\n"
                           "BannerDestination1=https://acme.example/banner/1\n"
                           "BannerDestination6=https://acme.example/logo\n"
                           "MenuDestination1=https://acme.example/tool/1\n"
                           "MenuCaption1=Tool = One\n"
                           "MenuDestination10=https://acme.example/tool/10\n"
                           "MenuCaption10=Ten\n"
                           "ProgramIcon=program.ico\n"
                           "SalesIcon=sales.ico\n"
                           "Banner1=banner1.gif\n"
                           "Banner5=tiny.gif\n"
                           "CompanyLogo=logo.png\n";

} // namespace

class BrandTool : public QObject {
    Q_OBJECT

private slots:
    void init();

    void madeBrandLoadsWithTheValuesAndBytesPutIn();
    void dumpGivesBackWhatMakeReads();
    void licenceFileGivesTheLicenceText();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void helpExplainsBothCommands();

private:
    // Joins a name onto this test's folder; names may include a subfolder such as
    // images/program.ico.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void writeImages();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void BrandTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void BrandTool::writeImages()
{
    // All 256 byte values, 0 to 255, so a tool that altered bytes or stopped at a zero would fail
    // the comparison.
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value) {
        everyByte.append(char(value));
    }
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("images")));
    writeFile(path(QStringLiteral("images/program.ico")), everyByte);
    // Starts with zero bytes, so handling the data as text would cut it short.
    writeFile(path(QStringLiteral("images/sales.ico")), QByteArrayLiteral("\x00\x00\x01\x00 sales"));
    // 30 copies make 7680 bytes, a larger image than the rest.
    writeFile(path(QStringLiteral("images/banner1.gif")), everyByte.repeated(30));
    writeFile(path(QStringLiteral("images/tiny.gif")), QByteArray("abc"));
    writeFile(path(QStringLiteral("images/logo.png")), QByteArrayLiteral("\x89PNG logo"));
}

void BrandTool::madeBrandLoadsWithTheValuesAndBytesPutIn()
{
    writeImages();
    writeFile(path(QStringLiteral("values.txt")), kValues);
    const QString output = path(QStringLiteral("default.brn"));
    const ToolRun run = runTool({QStringLiteral("make"), path(QStringLiteral("values.txt")), output,
                                 QStringLiteral("--images"), path(QStringLiteral("images"))});
    // On failure the tool's standard error becomes the message.
    QVERIFY2(run.exitCode == 0, run.error.constData());

    RURedizizEdizire brand;
    brand.LoadFromXML(output);
    QCOMPARE(brand.ProgramName(), QStringLiteral("Acme Sales Watch"));
    QCOMPARE(brand.CompanyName(), QStringLiteral("Acme & Sons <Ltd>"));
    QCOMPARE(brand.CompanyURL(), QStringLiteral("https://acme.example/?a=1&b=2"));
    QCOMPARE(brand.ClickBankID(), QStringLiteral("acme42"));
    // The two-character escapes in kValues come back as real CR, LF, tab and a single backslash.
    QCOMPARE(brand.LicenseAgreement(), QStringLiteral("Line one\r\nLine two\r\n\tIndented \\ back"));
    // An empty value stays empty; when the key is left out, as in the licence test,
    // MasterMenuCaption reads "Other Tools" instead.
    QCOMPARE(brand.MasterMenuCaption(), QString());
    QCOMPARE(brand.BannerDestination(1), QStringLiteral("https://acme.example/banner/1"));
    QCOMPARE(brand.BannerDestination(2), QStringLiteral("http://"));
    QCOMPARE(brand.BannerDestination(6), QStringLiteral("https://acme.example/logo"));
    QCOMPARE(brand.MenuCaption(1), QStringLiteral("Tool = One"));
    QCOMPARE(brand.MenuDestination(10), QStringLiteral("https://acme.example/tool/10"));
    QCOMPARE(brand.MenuCaption(10), QStringLiteral("Ten"));
    QCOMPARE(brand.MenuCaption(5), QString());
    QCOMPARE(brand.ProgramIcon(), readFile(path(QStringLiteral("images/program.ico"))));
    QCOMPARE(brand.SalesIcon(), readFile(path(QStringLiteral("images/sales.ico"))));
    QCOMPARE(brand.BannerImage1(), readFile(path(QStringLiteral("images/banner1.gif"))));
    // Banner2 names no image and reads back as a single zero byte; Banner5's three-byte file comes
    // back whole.
    QCOMPARE(brand.BannerImage2(), QByteArray(1, '\0'));
    QCOMPARE(brand.BannerImage5(), QByteArray("abc"));
    QCOMPARE(brand.CompanyLogo(), readFile(path(QStringLiteral("images/logo.png"))));
}

void BrandTool::dumpGivesBackWhatMakeReads()
{
    RURedizizEdizire original;
    FillEveryProperty(original);
    // Images travel as files, not through the dump: give the remade brand the same ones.
    original.setProgramIcon(QByteArray(1, '\0'));
    original.setSalesIcon(QByteArray(1, '\0'));
    original.setBannerImage1(QByteArray(1, '\0'));
    original.setBannerImage2(QByteArray(1, '\0'));
    original.setBannerImage3(QByteArray(1, '\0'));
    original.setBannerImage4(QByteArray(1, '\0'));
    original.setBannerImage5(QByteArray(1, '\0'));
    // The logo alone is empty, giving the dump a 0-byte case beside the 1-byte banners.
    original.setCompanyLogo(QByteArray());
    QVERIFY(original.SaveToXML(path(QStringLiteral("original.brn"))));

    const ToolRun dump = runTool({QStringLiteral("dump"), path(QStringLiteral("original.brn"))});
    QVERIFY2(dump.exitCode == 0, dump.error.constData());
    QVERIFY(dump.output.contains("ClickbankID=acme42\n"));
    // CR, LF and tab in the licence must appear as escapes, keeping the value on one line that
    // ends in a real newline.
    QVERIFY(dump.output.contains("LicenseAgreement=Line one\\r\\nLine two\\r\\n\\r\\n\\tIndented  line \\r\\n\n"));
    // Images appear in the dump only as comment lines with their sizes.
    QVERIFY(dump.output.contains("# CompanyLogo: 0 bytes\n"));
    QVERIFY(dump.output.contains("# Banner5: 1 bytes\n"));

    writeFile(path(QStringLiteral("dumped.txt")), dump.output);
    const ToolRun make =
        runTool({QStringLiteral("make"), path(QStringLiteral("dumped.txt")), path(QStringLiteral("remade.brn"))});
    QVERIFY2(make.exitCode == 0, make.error.constData());
    RURedizizEdizire remade;
    remade.LoadFromXML(path(QStringLiteral("remade.brn")));
    // BrandSnapshot compares all properties at once, so any value the dump loses or alters shows
    // as a difference.
    QCOMPARE(BrandSnapshot(remade), BrandSnapshot(original));
}

void BrandTool::licenceFileGivesTheLicenceText()
{
    writeFile(path(QStringLiteral("values.txt")), "ProgramName=Acme\n");
    // A bare LF and a CRLF ending: both become CRLF within the text, and the trailing line break
    // is dropped.
    writeFile(path(QStringLiteral("licence.txt")), "Terms\nof use\r\n");
    const ToolRun run =
        runTool({QStringLiteral("make"), path(QStringLiteral("values.txt")), path(QStringLiteral("a.brn")),
                 QStringLiteral("--license"), path(QStringLiteral("licence.txt"))});
    QVERIFY2(run.exitCode == 0, run.error.constData());
    RURedizizEdizire brand;
    brand.LoadFromXML(path(QStringLiteral("a.brn")));
    QCOMPARE(brand.LicenseAgreement(), QStringLiteral("Terms\r\nof use"));
    QCOMPARE(brand.ProgramName(), QStringLiteral("Acme"));
    QCOMPARE(brand.MasterMenuCaption(), QStringLiteral("Other Tools"));
}

void BrandTool::badInputWritesNothing_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QStringList>("extraArguments");
    QTest::addColumn<QByteArray>("message");
    const QStringList none;
    QTest::newRow("missing image") << QByteArray("ProgramName=Acme\nBanner2=nowhere.gif\n") << none
                                   << QByteArray("missing image");
    QTest::newRow("unknown key") << QByteArray("ProgramName=Acme\nProgramTitle=Acme\n") << none
                                 << QByteArray("unknown key \"ProgramTitle\"");
    // Keys use the file's spelling ClickbankID, not the accessor's ClickBankID, and the other
    // casing is refused.
    QTest::newRow("property name instead of file name")
        << QByteArray("ClickBankID=acme\n") << none << QByteArray("unknown key \"ClickBankID\"");
    // These rows mark the ranges: banner destinations stop at 6, menu entries run 1 to 10, banner
    // images stop at 5.
    QTest::newRow("seventh banner destination")
        << QByteArray("BannerDestination7=https://x\n") << none << QByteArray("index out of range");
    QTest::newRow("menu caption 11") << QByteArray("MenuCaption11=Eleven\n") << none
                                     << QByteArray("index out of range");
    QTest::newRow("menu destination 0") << QByteArray("MenuDestination0=https://x\n") << none
                                        << QByteArray("index out of range");
    QTest::newRow("sixth banner image") << QByteArray("Banner6=tiny.gif\n") << none << QByteArray("index out of range");
    QTest::newRow("line without =") << QByteArray("ProgramName Acme\n") << none << QByteArray("line 1");
    QTest::newRow("key given twice") << QByteArray("ProgramName=A\nProgramName=B\n") << none
                                     << QByteArray("given twice");
    // Backslash-u is not an escape the format accepts, so a path written with single backslashes
    // is refused.
    QTest::newRow("unknown escape") << QByteArray("CompanyName=C:\\users\n") << none << QByteArray("backslash");
    QTest::newRow("image outside the folder")
        << QByteArray("ProgramIcon=../secret.ico\n") << none << QByteArray("images folder");
    QTest::newRow("missing licence file")
        << QByteArray("ProgramName=Acme\n") << QStringList{QStringLiteral("--license"), QStringLiteral("nowhere.txt")}
        << QByteArray("licence");
    QTest::newRow("licence given twice") << QByteArray("LicenseAgreement=x\n")
                                         << QStringList{QStringLiteral("--license"), QStringLiteral("values.txt")}
                                         << QByteArray("both");
}

void BrandTool::badInputWritesNothing()
{
    QFETCH(QByteArray, values);
    QFETCH(QStringList, extraArguments);
    QFETCH(QByteArray, message);
    writeImages();
    // secret.ico really exists one level above images/, so the ../secret.ico row fails for where
    // the file is, not for a missing file.
    writeFile(path(QStringLiteral("secret.ico")), "outside");
    writeFile(path(QStringLiteral("images/values.txt")), values);
    // Extra .txt arguments become files in images/: for the licence-twice row that is the values
    // file itself, for the missing-licence row a file that is not there.
    for (QString& argument : extraArguments) {
        if (argument.endsWith(QLatin1String(".txt"))) {
            argument = path(QStringLiteral("images/") + argument);
        }
    }
    const QString output = path(QStringLiteral("default.brn"));
    const QString existing = path(QStringLiteral("existing.brn"));
    // An existing target lets the loop check that a failing make leaves it byte for byte, not only
    // that no new file appears.
    writeFile(existing, "previous content");

    // The same bad input runs against both targets; each run must exit with 2 and name the problem
    // on standard error.
    for (const QString& target : {output, existing}) {
        const ToolRun run = runTool(
            QStringList{QStringLiteral("make"), path(QStringLiteral("images/values.txt")), target} + extraArguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.error.contains(message), run.error.constData());
    }
    QVERIFY(!QFile::exists(output));
    QCOMPARE(readFile(existing), QByteArray("previous content"));
}

void BrandTool::helpExplainsBothCommands()
{
    const ToolRun help = runTool({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char* word : {"make", "dump", "ClickbankID", "BannerDestination6", "MenuCaption10", "ProgramIcon",
                             "Banner5", "--images", "--license"}) {
        QVERIFY2(help.output.contains(word), word);
    }
    // No arguments, an unknown command and a missing brand file all exit with 2; the last two must
    // name the word or file at fault.
    const ToolRun bare = runTool({});
    QCOMPARE(bare.exitCode, 2);
    const ToolRun unknown = runTool({QStringLiteral("frobnicate")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.error.contains("frobnicate"));
    const ToolRun missing = runTool({QStringLiteral("dump"), path(QStringLiteral("missing.brn"))});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.error.contains("missing.brn"));
}

QTEST_GUILESS_MAIN(BrandTool)
#include "tst_brand_tool.moc"
