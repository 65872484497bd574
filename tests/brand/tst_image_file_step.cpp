/*
 * Checks the step that writes image bytes to the scratch file img.gif in the app folder. Each test
 * gets a fresh temporary folder set as the app folder override, and cleanup resets process
 * settings so the override does not leak into the next test. One test writes one or more byte
 * sequences in turn and requires that the file ends up holding exactly the last one. The other
 * puts a folder where img.gif would go and requires a failed write that still returns the path.
 */
#include "ProcessSettings.h"
#include "TestFiles.h"
#include "base/AppFolder.h"
#include "brand/WriteImageFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Read from the assets folder fixed at build time; the data function checks it is over 1000 bytes
// so the shorter-after-longer row really shrinks the file.
QByteArray shippedIcon()
{
    return readFile(QStringLiteral(TALLIVOX_ASSETS_DIR "/tallivox.ico"));
}

} // namespace

class ImageFileStep : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ResetProcessSettings(); }

    void fileHoldsExactlyTheBytesLastWritten_data();
    void fileHoldsExactlyTheBytesLastWritten();
    void unwritableFileStillGivesThePath();

private:
    // Held by pointer so init can replace it per test; reassigning deletes the previous
    // QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ImageFileStep::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SetAppFolderOverride(m_dir->path());
}

void ImageFileStep::fileHoldsExactlyTheBytesLastWritten_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QVERIFY(shippedIcon().size() > 1000);
    QTest::newRow("an icon's bytes") << QList<QByteArray>{shippedIcon()};
    QTest::newRow("one byte of value 0") << QList<QByteArray>{QByteArray(1, '\0')};
    // The icon is over 1000 bytes and this string is 12, so a write that did not truncate would
    // leave the icon's tail after it.
    QTest::newRow("shorter after longer") << QList<QByteArray>{shippedIcon(), QByteArray("GIF89a short")};
    // An empty write must still report success and leave a zero-byte file, not the earlier three
    // bytes.
    QTest::newRow("nothing after something") << QList<QByteArray>{QByteArray("abc"), QByteArray()};
}

void ImageFileStep::fileHoldsExactlyTheBytesLastWritten()
{
    QFETCH(QList<QByteArray>, writes);
    QString path;
    // path keeps only the last call's result, but every write must report success.
    for (const QByteArray& bytes : writes) {
        bool written = false;
        path = WriteImageFile(bytes, &written);
        QVERIFY(written);
    }
    QCOMPARE(path, QDir(m_dir->path()).filePath(QStringLiteral("img.gif")));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(readFile(path), writes.last());
    QCOMPARE(QFileInfo(path).size(), writes.last().size());
}

void ImageFileStep::unwritableFileStillGivesThePath()
{
    // A folder in the file's place can be neither deleted quietly nor replaced: the step goes on without a file.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("img.gif/held")));
    // Starts true so the test proves the call sets the flag to false rather than leaving it
    // untouched.
    bool written = true;
    const QString path = WriteImageFile(QByteArray("GIF89a"), &written);
    QVERIFY(!written);
    QCOMPARE(path, QDir(m_dir->path()).filePath(QStringLiteral("img.gif")));
    // The folder is still there afterwards: the step neither removed it nor wrote over it.
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(ImageFileStep)
#include "tst_image_file_step.moc"
