#pragma once

#include <QString>

// The folder every data file of the program lives in, as a path ending in exactly one separator, so that a data
// file's name is this path followed directly by the name.
//
// A portable copy keeps its data beside the program. An installed program (one that runs from the install
// prefix's bin folder) keeps it in the per-user data folder instead, since nothing may be written beside an
// installed binary. `--data-dir` overrides both.
QString AppFolder();

// Makes every later AppFolder() give `folder` (the `--data-dir` option). An empty text restores the rule above.
void SetAppFolderOverride(const QString& folder);

// The rule itself, free of process state, so that each layout can be checked on its own.
QString AppFolderFor(const QString& programFolder, const QString& installBinFolder, const QString& perUserFolder,
                     const QString& overrideFolder);

// `folder` ending in exactly one separator; the root stays as it is.
QString WithTrailingSeparator(const QString& folder);

// Where a read-only file that ships with the program (default.brn, default.txt, cha-ching.wav) is found:
// AppFolder, else beside the program, else the install's data folder. Gives the AppFolder path when it is
// nowhere, so that callers fail the same way they would on a missing file.
QString ShippedFilePath(const QString& name);
