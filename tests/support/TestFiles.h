#pragma once

#include <QByteArray>
#include <QString>

// Writes a fixture file whole; a failure fails the running test.
void writeFile(const QString& fileName, const QByteArray& bytes);

// The whole content of a file, or nothing when it cannot be read.
QByteArray readFile(const QString& fileName);
