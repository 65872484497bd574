// The sale sound and the history's chart live in plugins that are loaded on first use, and the web engine in the
// account viewer's own process: a run that never opens the viewer, plays no sound and opens no history, with every
// plugin and the viewer right beside the program, loads none of them nor their Qt modules, and starts no viewer or
// web engine process.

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

class ProgramWithoutPluginsTest final : public QObject {
    Q_OBJECT

private slots:
    void runThatNeedsNoPluginLoadsNone();
};

void ProgramWithoutPluginsTest::runThatNeedsNoPluginLoadsNone()
{
    // Each plugin, and a library that only it brings.
    const QList<std::pair<QByteArray, QByteArray>> plugins = {
        {"tallivox-viewer", "WebEngine"}, {"tallivox-sound", "Multimedia"}, {"tallivox-charts", "Charts"}};
    const QDir programFolder = QFileInfo(ProgramProcess::builtProgram()).dir();
    for (const auto& [plugin, library] : plugins) {
        QVERIFY2(!programFolder.entryList({QString::fromLatin1(plugin + '*')}, QDir::Files).isEmpty(),
                 "every plugin must be there for the test to mean something");
    }

    ProgramProcess program;
    QVERIFY(program.start());
    QVERIFY(program.waitUntilReady());
    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.pid()));
    QVERIFY(maps.contains("libQt6Widgets"));
    for (const auto& [plugin, library] : plugins) {
        QVERIFY2(!maps.contains(plugin), plugin.constData());
        QVERIFY2(!maps.contains(library), library.constData());
    }
    const QStringList children = childProcesses(program.pid());
    QVERIFY2(children.filter(QStringLiteral("WebEngine")).isEmpty() &&
                 children.filter(QStringLiteral("viewer")).isEmpty(),
             qPrintable(children.join(QLatin1Char(' '))));
    QCOMPARE(program.stopWith(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(ProgramWithoutPluginsTest)

#include "tst_program_without_plugins.moc"
