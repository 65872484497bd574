/*
 * Joins program name, dotted version and company name; an empty company leaves the caption ending
 * in "From ".
 */
#include "brand/WindowTitle.h"

#include "base/Version.h"
#include "brand/RURedizizEdizire.h"

QString WindowTitle(const RURedizizEdizire& brand)
{
    return brand.ProgramName() +
           QStringLiteral(" - v %1.%2.%3 - From ").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision) +
           brand.CompanyName();
}
