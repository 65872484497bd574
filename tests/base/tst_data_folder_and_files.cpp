/*
 * Tests how AppFolderFor picks between the program folder, a per-user folder and an override, and
 * how AppFolder applies the process-wide override. It also covers ReadTextFile's line joining and
 * decoding, DeleteFileQuietly's result, and how SaveFileAtomically replaces a file, sets
 * permissions and fails. Qt calls cleanup after every test function, and ResetProcessSettings
 * there stops an override set by one test from leaking into the next.
 */
#include "ProcessSettings.h"
#include "TestFiles.h"
#include "base/AppFolder.h"
#include "base/SaveFile.h"
#include "base/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class DataFolderAndFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ResetProcessSettings(); }
    void appFolderFollowsTheLayout_data();
    void appFolderFollowsTheLayout();
    void dataDirOverrideWinsInTheProcess();
    void readTextFileJoinsLinesWithCrLf_data();
    void readTextFileJoinsLinesWithCrLf();
    void readTextFileGivesEmptyTextOnFailure();
    void deleteFileQuietlyReportsOnlyByItsResult();
    void saveReplacesTheFileWhole_data();
    void saveReplacesTheFileWhole();
    void failedSaveLeavesTheOldFile();
};

// Across the rows, a program folder equal to the installed folder "/usr/bin", once "./" and extra
// separators are removed, gives the per-user folder. Any other folder is used as it is, and a
// non-empty override wins over both. Every expected result ends in exactly one "/".
void DataFolderAndFiles::appFolderFollowsTheLayout_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("overrideFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("portable copy") << "/opt/tallivox"
                                   << ""
                                   << "/opt/tallivox/";
    QTest::newRow("portable copy, trailing separator") << "/opt/tallivox/"
                                                       << ""
                                                       << "/opt/tallivox/";
    QTest::newRow("portable copy, doubled separators") << "/opt/tallivox//"
                                                       << ""
                                                       << "/opt/tallivox/";
    // The root stays "/" rather than gaining a second separator.
    QTest::newRow("root of the file system") << "/"
                                             << ""
                                             << "/";
    QTest::newRow("installed copy uses the per-user folder") << "/usr/bin"
                                                             << ""
                                                             << "/home/u/.local/share/Tallivox/";
    // "/usr/./bin/" must be tidied to "/usr/bin" before it is compared with the installed folder,
    // or it would count as a portable copy.
    QTest::newRow("installed copy, path spelt differently") << "/usr/./bin/"
                                                            << ""
                                                            << "/home/u/.local/share/Tallivox/";
    QTest::newRow("data dir wins over a portable copy") << "/opt/tallivox"
                                                        << "/tmp/data"
                                                        << "/tmp/data/";
    QTest::newRow("data dir wins over an installed copy") << "/usr/bin"
                                                          << "/tmp/data/"
                                                          << "/tmp/data/";
    QTest::newRow("data dir at the root") << "/usr/bin"
                                          << "/"
                                          << "/";
}

void DataFolderAndFiles::appFolderFollowsTheLayout()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, overrideFolder);
    QFETCH(QString, expected);
    // The installed folder and the per-user folder are fixed here, so the expected values can be
    // plain strings.
    QCOMPARE(AppFolderFor(programFolder, QStringLiteral("/usr/bin"), QStringLiteral("/home/u/.local/share/Tallivox"),
                          overrideFolder),
             expected);
}

// The override changes AppFolder for the whole process. An empty string clears it, and the folder
// then follows the layout rule, still ending in exactly one separator.
void DataFolderAndFiles::dataDirOverrideWinsInTheProcess()
{
    QTemporaryDir dir;
    SetAppFolderOverride(dir.path());
    QCOMPARE(AppFolder(), dir.path() + QLatin1Char('/'));
    SetAppFolderOverride(QString());
    QVERIFY(AppFolder().endsWith(QLatin1Char('/')));
    QVERIFY(!AppFolder().endsWith(QLatin1String("//")));
}

// Line ends may be CR LF, LF or a lone CR, and the lines are joined with CR LF with one final line
// end dropped. For example, "a\r\n\r\nb\r\n\r\n" splits into a, "", b and "", which gives
// "a\r\n\r\nb\r\n". Bytes that are not valid UTF-8 are read as Windows-1252.
void DataFolderAndFiles::readTextFileJoinsLinesWithCrLf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("one line, no end") << QByteArray("abc") << "abc";
    QTest::newRow("one line with CR LF") << QByteArray("abc\r\n") << "abc";
    QTest::newRow("LF lines") << QByteArray("a\nb\nc\n") << "a\r\nb\r\nc";
    QTest::newRow("CR lines") << QByteArray("a\rb") << "a\r\nb";
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n\r\n") << "a\r\n\r\nb\r\n";
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9 \x80") << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac");
}

void DataFolderAndFiles::readTextFileJoinsLinesWithCrLf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    writeFile(path, bytes);
    QCOMPARE(ReadTextFile(path), expected);
}

void DataFolderAndFiles::readTextFileGivesEmptyTextOnFailure()
{
    QTemporaryDir dir;
    // Both a missing file and a directory give an empty string, not an error.
    QCOMPARE(ReadTextFile(dir.filePath(QStringLiteral("missing.txt"))), QString());
    QCOMPARE(ReadTextFile(dir.path()), QString());

    // Many lines: events are handled along the way and the text still comes back whole.
    QByteArray numbers;
    for (int i = 0; i < 1000; ++i) {
        numbers += QByteArray::number(i) + "\n";
    }
    const QString longFile = dir.filePath(QStringLiteral("long.txt"));
    writeFile(longFile, numbers);
    const QStringList lines = ReadTextFile(longFile).split(QStringLiteral("\r\n"));
    // 1000 pieces, not 1001, shows that no empty piece follows the last "\n".
    QCOMPARE(lines.size(), 1000);
    QCOMPARE(lines.last(), QStringLiteral("999"));
}

void DataFolderAndFiles::deleteFileQuietlyReportsOnlyByItsResult()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("img.gif"));
    writeFile(path, QByteArray());
    QVERIFY(DeleteFileQuietly(path));
    QVERIFY(!QFileInfo::exists(path));
    // The result is true only when a file was really removed: an absent path and a directory both
    // give false, and the directory stays.
    QVERIFY(!DeleteFileQuietly(path));
    QVERIFY(!DeleteFileQuietly(dir.path()));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void DataFolderAndFiles::saveReplacesTheFileWhole_data()
{
    QTest::addColumn<int>("privacy");
    QTest::addColumn<bool>("ownerOnly");
    // The enum goes through an int column; Personal must leave no read or write bit for group or
    // others.
    QTest::newRow("personal data is 0600") << int(FilePrivacy::Personal) << true;
    QTest::newRow("shared file") << int(FilePrivacy::Shared) << false;
}

void DataFolderAndFiles::saveReplacesTheFileWhole()
{
    QFETCH(int, privacy);
    QFETCH(bool, ownerOnly);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accts.dat"));
    QVERIFY(SaveFileAtomically(path, QByteArray(5000, 'x'), FilePrivacy(privacy)));
    // Writing 5000 bytes and then "short" shows the new content replaces the old whole, with no
    // tail left from the longer file.
    QVERIFY(SaveFileAtomically(path, "short", FilePrivacy(privacy)));
    QCOMPARE(readFile(path), QByteArray("short"));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QCOMPARE(bool(QFile::permissions(path) & others), !ownerOnly);
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    // Exactly one file, hidden ones included, so no temporary file is left beside the saved one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void DataFolderAndFiles::failedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("accts.dat"));
    QVERIFY(SaveFileAtomically(path, "old", FilePrivacy::Personal));
    // A missing parent folder and a target that is a directory both fail, and the earlier file
    // keeps "old".
    QVERIFY(!SaveFileAtomically(dir.filePath(QStringLiteral("missing/accts.dat")), "new", FilePrivacy::Personal));
    QVERIFY(!SaveFileAtomically(dir.path(), "new", FilePrivacy::Personal));
    QCOMPARE(readFile(path), QByteArray("old"));
}

QTEST_GUILESS_MAIN(DataFolderAndFiles)
#include "tst_data_folder_and_files.moc"
