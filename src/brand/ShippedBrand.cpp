/*
 * Loads the shipped brand file into the brand, ignoring LoadFromXML's result.
 */
#include "brand/ShippedBrand.h"

#include "base/AppFolder.h"
#include "brand/RURedizizEdizire.h"

void LoadShippedBrand(RURedizizEdizire& brand)
{
    brand.LoadFromXML(ShippedFilePath(QStringLiteral("default.brn")));
}
