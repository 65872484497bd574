#pragma once

#include <QString>

// Whether a cut begins with the start marker itself or with the character after it.
enum class StartMarker { LeftOut, Included };

// The text between the first start marker and the next end marker after it, cut from `sText` in its own letter
// case; the empty text when either marker is missing. The end marker is looked for from the second character
// after the start marker on, so an end marker right behind the start marker is skipped over.
QString TextBetween(const QString& sText, const QString& sStart, const QString& sEnd, StartMarker startMarker,
                    Qt::CaseSensitivity caseSensitivity);
