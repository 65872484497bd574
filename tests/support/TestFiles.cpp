/*
 * Fixture helpers that write and read whole files.
 */
#include "TestFiles.h"

#include <QFile>
#include <QTest>

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // On failure QVERIFY returns from this function only, so the caller keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
