// The XDG autostart entry: written and removed in the autostart folder, valid for desktop-file-validate, and
// starting the program even when its path holds characters that the Exec key must quote or escape.

#include "platform/system/XdgAutostart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class XdgAutostartTest : public QObject {
    Q_OBJECT

private slots:
    void theEntryIsWrittenAndRemoved()
    {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        XdgAutostart autostart(folder);
        // The entry's file name is fixed and lies directly inside the folder given to the
        // constructor.
        QCOMPARE(autostart.entryFile(), folder + QStringLiteral("/tallivox.desktop"));
        QVERIFY(!autostart.isEnabled());
        // Removing what is not there is no failure.
        QVERIFY(autostart.setEnabled(false));

        // The path has no characters to quote, so Exec is expected to hold it bare.
        autostart.setProgram(QStringLiteral("/usr/bin/tallivox"));
        QVERIFY(autostart.setEnabled(true));
        QVERIFY(autostart.isEnabled());
        QFile entry(autostart.entryFile());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY2(text.startsWith("[Desktop Entry]\n"), text.constData());
        QVERIFY(text.contains("\nExec=/usr/bin/tallivox\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        entry.close();

        // The validator step runs only where desktop-file-validate is installed; elsewhere it is
        // skipped without a failure.
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start(validator, {autostart.entryFile()});
            QVERIFY(validate.waitForFinished(20000));
            // Channels are merged, so any warning on either stream makes the output non-empty and
            // fails the check, as a non-zero exit code also does.
            QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(), "the entry does not validate");
        }

        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!autostart.isEnabled());
        QVERIFY(!QFile::exists(autostart.entryFile()));
    }

    void theEntryStartsTheProgramWithItsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("exec");
        // The program path holds a space, so it is written in double quotes.
        QTest::newRow("none") << QStringList{} << "\"/opt/My Apps/tallivox\"";
        QTest::newRow("plain data folder")
            << QStringList{"--data-dir", "/home/me/sales"} << "\"/opt/My Apps/tallivox\" --data-dir /home/me/sales";
        QTest::newRow("data folder to quote") << QStringList{"--data-dir", "/home/me/My $ales"}
                                              << "\"/opt/My Apps/tallivox\" --data-dir \"/home/me/My \\\\$ales\"";
    }

    void theEntryStartsTheProgramWithItsArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, exec);
        QTemporaryDir home;
        XdgAutostart autostart(home.filePath(QStringLiteral("autostart")));
        autostart.setProgram(QStringLiteral("/opt/My Apps/tallivox"));
        autostart.setArguments(arguments);
        QVERIFY(autostart.setEnabled(true));
        QFile entry(autostart.entryFile());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')), qPrintable(text));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start(validator, {autostart.entryFile()});
            QVERIFY(validate.waitForFinished(20000));
            QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(), "the entry does not validate");
        }
    }

    // A plain file takes the folder's name, so the folder cannot be made. Enabling fails and the
    // entry stays off.
    void aFolderThatCannotBeMadeLeavesItOff()
    {
        QTemporaryDir home;
        QFile blocker(home.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        XdgAutostart autostart(home.filePath(QStringLiteral("autostart")));
        QVERIFY(!autostart.setEnabled(true));
        QVERIFY(!autostart.isEnabled());
    }

    void execArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "/usr/bin/tallivox"
                               << "/usr/bin/tallivox";
        QTest::newRow("space") << "/opt/My Apps/tallivox"
                               << "\"/opt/My Apps/tallivox\"";
        // A percent is doubled so that it is not read as a field code. Quoting is not needed for
        // it.
        QTest::newRow("percent") << "/opt/100%/tallivox"
                                 << "/opt/100%%/tallivox";
        QTest::newRow("dollar and quote") << "/opt/$x \"y\"/tallivox"
                                          << "\"/opt/\\\\$x \\\\\"y\\\\\"/tallivox\"";
        QTest::newRow("backslash") << "/opt/a\\b/tallivox"
                                   << "\"/opt/a\\\\\\\\b/tallivox\"";
    }

    void execArgument()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        QCOMPARE(XdgAutostart::execArgument(path), written);
    }
};

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "tst_xdg_autostart.moc"
