// The web views live in a plugin that is loaded on first use: a run that never shows one, with the plugin right
// beside the program, loads no WebEngine library and starts no web engine process.

#include "ProgramProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>

namespace {

// The names of the running processes whose parent is `pid`.
QStringList childProcesses(qint64 pid)
{
    QStringList names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // "pid (name) state ppid ...": the name may hold spaces and brackets, so it ends at the last ")".
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype nameEnd = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (nameEnd > 0 && fields.size() > 1 && fields.at(1).toLongLong() == pid) {
            names << QString::fromLocal8Bit(stat.mid(stat.indexOf('(') + 1, nameEnd - stat.indexOf('(') - 1));
        }
    }
    return names;
}

} // namespace

class ProgramWithoutWebViewsTest final : public QObject {
    Q_OBJECT

private slots:
    void runThatShowsNoWebViewLoadsNoWebEngine();
};

void ProgramWithoutWebViewsTest::runThatShowsNoWebViewLoadsNoWebEngine()
{
    const QDir programFolder = QFileInfo(ProgramProcess::builtProgram()).dir();
    QVERIFY2(!programFolder.entryList({QStringLiteral("tallivox-webviews*")}, QDir::Files).isEmpty(),
             "the plugin must be there for the test to mean something");

    ProgramProcess program;
    QVERIFY(program.start());
    QVERIFY(program.waitUntilReady());
    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.pid()));
    QVERIFY(maps.contains("libQt6Widgets"));
    QVERIFY2(!maps.contains("WebEngine"), "a WebEngine library is loaded");
    QVERIFY2(!maps.contains("tallivox-webviews"), "the web-view plugin is loaded");
    const QStringList children = childProcesses(program.pid());
    QVERIFY2(children.filter(QStringLiteral("WebEngine")).isEmpty(), qPrintable(children.join(QLatin1Char(' '))));
    QCOMPARE(program.stopWith(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(ProgramWithoutWebViewsTest)

#include "tst_program_without_web_views.moc"
