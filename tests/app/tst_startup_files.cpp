/*
 * Runs ProjectFiles::load on a temporary folder seeded with an accounts.dat and an accts.dat, each
 * in one of several states. It then checks which accounts and check interval the TallivoxProject
 * ends up with, and which entries are left in the folder. It also checks that each file moved to a
 * ".bad" name keeps its bytes and which paths tellUser reports. The same ProjectFiles object is
 * then used for tellUser and save, in that order after load. A second test covers isFound on a
 * folder, a hidden file and a missing path, and load picking a ".bad2" name when a ".bad" file
 * already exists.
 */
#include "AccountFixtures.h"
#include "TestFiles.h"
#include "app/ProjectFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include "ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// The start-up file steps on real files: which file wins, and that a file that cannot be read is never lost.
class StartupFiles : public QObject {
    Q_OBJECT

private slots:
    // Every row runs under the same regional settings, whatever the machine's own.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void startupTakesTheRightFileAndLosesNone_data();
    void startupTakesTheRightFileAndLosesNone();
    void foundFileMustBeAnOrdinaryFile();
};

namespace {

// For kind "good", the result is the settings lines followed by two whole eight-field records. For
// "partial", the second record is cut to its first five fields. Any other kind gives a fixed line
// that was never encoded. Lines are joined with CR LF, encoded with EncodeText, turned into
// Latin-1 and ended with one more CR LF. The leading 45 is the interval the importing rows expect,
// and imported1 and imported2 are the nicks they expect.
QByteArray legacyContent(const QString& kind)
{
    QStringList lines{"45", "True", "False", "True", "mail.test", "587", "", "", "Subject", "Body"};
    const QStringList record1{"l1", "imported1", "p1", "50", "", "1", "2", "a@b.c"};
    const QStringList record2{"l2", "imported2", "p2", "100", "", "3", "4", ""};
    if (kind == QStringLiteral("good")) {
        lines << record1 << record2;
    } else if (kind == QStringLiteral("partial")) {
        // Settings and a first record that read well, then a record cut short: nothing of it may stay.
        lines << record1 << record2.mid(0, 5);
    } else {
        // "damaged" and "folder" both end up here; for "folder" these bytes are never written,
        // because place only makes a directory.
        return QByteArrayLiteral("this is not an encoded account file\r\n");
    }
    return EncodeText(lines.join(QStringLiteral("\r\n"))).toLatin1() + "\r\n";
}

QByteArray projectContent(const QString& kind, const QString& folder)
{
    // Rows that load this file whole expect the nick "previous" and an interval of 10.
    const QByteArray content = PreviousProjectFile(folder);
    // "truncated" keeps the first half by integer division, so 801 bytes keep 400 and the file is
    // cut part-way. Every other kind returns the whole content, which place ignores for "none" and
    // "folder".
    return kind == QStringLiteral("truncated") ? content.left(content.size() / 2) : content;
}

// "none", "folder", or content of the given kind.
void place(const QString& fileName, const QByteArray& content, const QString& kind)
{
    if (kind == QStringLiteral("none")) {
        return;
    }
    // mkpath makes a directory under the file's name, creating any missing parents, so load meets
    // something that exists but is not a file.
    if (kind == QStringLiteral("folder")) {
        QDir().mkpath(fileName);
        return;
    }
    // Every other kind, including "file" from the second test, becomes the file's content.
    writeFile(fileName, content);
}

} // namespace

// The columns are: the state of accounts.dat, the state of accts.dat, the nicks after load, the
// interval, the name-sorted folder listing after load, and the files tellUser must name, in that
// order. 30 appears wherever nothing could be loaded, so it is what an empty project reports.
void StartupFiles::startupTakesTheRightFileAndLosesNone_data()
{
    QTest::addColumn<QString>("legacy");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<int>("checkInterval");
    QTest::addColumn<QStringList>("filesAfterStart");
    QTest::addColumn<QStringList>("namedInMessages");

    const QStringList imported{"imported1", "imported2"};
    QTest::newRow("neither file") << "none"
                                  << "none" << QStringList() << 30 << QStringList() << QStringList();
    QTest::newRow("only accounts.dat") << "good"
                                       << "none" << imported << 45 << QStringList{"accts.dat"} << QStringList();
    // accounts.dat is gone afterwards and only accts.dat is listed, so the import replaces the
    // project file rather than sitting beside it.
    QTest::newRow("both files: the import wins")
        << "good"
        << "good" << imported << 45 << QStringList{"accts.dat"} << QStringList();
    QTest::newRow("only accts.dat") << "none"
                                    << "good" << QStringList{"previous"} << 10 << QStringList{"accts.dat"}
                                    << QStringList();
    // The unreadable legacy file is renamed to accounts.dat.bad, and the project file still loads
    // and keeps its bytes.
    QTest::newRow("damaged accounts.dat beside accts.dat")
        << "damaged"
        << "good" << QStringList{"previous"} << 10 << QStringList{"accounts.dat.bad", "accts.dat"}
        << QStringList{"accounts.dat"};
    QTest::newRow("damaged accounts.dat alone")
        << "damaged"
        << "none" << QStringList() << 30 << QStringList{"accounts.dat.bad"} << QStringList{"accounts.dat"};
    // A readable head is not enough: no account is kept and the interval stays at 30, not the 45
    // the settings lines hold.
    QTest::newRow("half-readable accounts.dat imports nothing")
        << "partial"
        << "none" << QStringList() << 30 << QStringList{"accounts.dat.bad"} << QStringList{"accounts.dat"};
    QTest::newRow("truncated accts.dat") << "none"
                                         << "truncated" << QStringList() << 30 << QStringList{"accts.dat.bad"}
                                         << QStringList{"accts.dat"};
    // The truncated project file is moved to accts.dat.bad and a new accts.dat holds the import.
    // Sorting by name lists accts.dat first.
    QTest::newRow("import over a truncated accts.dat")
        << "good"
        << "truncated" << imported << 45 << QStringList{"accts.dat", "accts.dat.bad"} << QStringList{"accts.dat"};
    // A directory named accounts.dat is neither read, renamed nor reported, and the project file
    // loads as if it were alone.
    QTest::newRow("accounts.dat is a folder")
        << "folder"
        << "good" << QStringList{"previous"} << 10 << QStringList{"accounts.dat", "accts.dat"} << QStringList();
}

void StartupFiles::startupTakesTheRightFileAndLosesNone()
{
    QFETCH(QString, legacy);
    QFETCH(QString, project);
    QFETCH(QStringList, nicks);
    QFETCH(int, checkInterval);
    QFETCH(QStringList, filesAfterStart);
    QFETCH(QStringList, namedInMessages);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder ends with "/" because file names are appended to it directly, both here and, for
    // the expected message paths, below.
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray legacyBytes = legacyContent(legacy);
    const QByteArray projectBytes = projectContent(project, dir.path());
    place(folder + QStringLiteral("accounts.dat"), legacyBytes, legacy);
    place(folder + QStringLiteral("accts.dat"), projectBytes, project);

    TallivoxProject loaded;
    ProjectFiles files(loaded, folder);
    files.load();
    QCOMPARE(Nicks(loaded.Accounts()), nicks);
    QCOMPARE(loaded.CheckInterval(), checkInterval);
    // Hidden entries are listed too, so a leftover hidden file would make the lists differ.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             filesAfterStart);

    // Nothing that was there is lost: each file set aside holds exactly what it held.
    if (filesAfterStart.contains(QStringLiteral("accounts.dat.bad"))) {
        QCOMPARE(readFile(folder + QStringLiteral("accounts.dat.bad")), legacyBytes);
    }
    if (filesAfterStart.contains(QStringLiteral("accts.dat.bad"))) {
        QCOMPARE(readFile(folder + QStringLiteral("accts.dat.bad")), projectBytes);
    }
    // Only this row checks accts.dat unchanged: a damaged legacy file must not lead load to
    // rewrite a good project file.
    if (legacy == QStringLiteral("damaged") && project == QStringLiteral("good")) {
        QCOMPARE(readFile(folder + QStringLiteral("accts.dat")), projectBytes);
    }

    ScriptedPrompts prompts;
    files.tellUser(prompts, QStringLiteral("Tallivox"));
    QCOMPARE(prompts.messages().size(), namedInMessages.size());
    for (qsizetype i = 0; i < namedInMessages.size(); ++i) {
        const Prompts::Message& message = prompts.messages()[i];
        // The full native path must be followed at once by a closing quote, so a longer name that
        // merely starts with the path does not match.
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(folder + namedInMessages[i]) + QLatin1Char('"')),
                 qPrintable(message.text));
        QCOMPARE(message.icon, Prompts::Icon::Exclamation);
        QCOMPARE(message.title, QStringLiteral("Tallivox"));
    }
    // A second call adds no messages, so each problem is reported once.
    files.tellUser(prompts, QStringLiteral("Tallivox"));
    QCOMPARE(prompts.messages().size(), namedInMessages.size());

    // The close save writes what the project holds and leaves the files set aside alone.
    QVERIFY(files.save());
    TallivoxProject reread;
    // Reading the saved file back also covers rows where nothing was loaded: the save still writes
    // accts.dat, and it reads back empty with interval 30.
    QVERIFY(reread.LoadFromXML(folder + QStringLiteral("accts.dat")));
    QCOMPARE(Nicks(reread.Accounts()), nicks);
    QCOMPARE(reread.CheckInterval(), checkInterval);
    if (filesAfterStart.contains(QStringLiteral("accts.dat.bad"))) {
        QCOMPARE(readFile(folder + QStringLiteral("accts.dat.bad")), projectBytes);
    }
}

void StartupFiles::foundFileMustBeAnOrdinaryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder + QStringLiteral("accts.dat")));
    place(folder + QStringLiteral("accounts.dat"), "x", QStringLiteral("file"));
    place(folder + QStringLiteral(".hidden"), "x", QStringLiteral("file"));
    // A directory under the file's name does not count as found.
    QVERIFY(!ProjectFiles::isFound(folder + QStringLiteral("accts.dat")));
    QVERIFY(ProjectFiles::isFound(folder + QStringLiteral("accounts.dat")));
    // A name starting with a dot is not counted as found, even though it is an ordinary file.
    QVERIFY(!ProjectFiles::isFound(folder + QStringLiteral(".hidden")));
    QVERIFY(!ProjectFiles::isFound(folder + QStringLiteral("missing")));

    // An older file set aside is kept too.
    place(folder + QStringLiteral("accounts.dat.bad"), "older", QStringLiteral("file"));
    TallivoxProject project;
    ProjectFiles files(project, folder);
    // accts.dat is a directory, so only the one-byte accounts.dat is tried, and it cannot be read
    // as an account file.
    files.load();
    QCOMPARE(readFile(folder + QStringLiteral("accounts.dat.bad")), QByteArray("older"));
    // accounts.dat.bad is taken, so the unreadable file goes to accounts.dat.bad2 and the older
    // one is not overwritten.
    QCOMPARE(readFile(folder + QStringLiteral("accounts.dat.bad2")), QByteArray("x"));
    QVERIFY(QFileInfo(folder + QStringLiteral("accts.dat")).isDir());
}

QTEST_MAIN(StartupFiles)
#include "tst_startup_files.moc"
