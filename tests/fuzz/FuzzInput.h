#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The run's own folder, for the files a target reads and writes.
QTemporaryDir& FuzzFolder();

// Writes the fuzz input as the file `name` of that folder and gives its path; ends the run when it cannot.
QString WriteFuzzInput(const QString& name, const uint8_t* data, size_t size);
