#pragma once

#include <QStringList>

class RURedizizEdizire;

// Every property of a brand as one line each (bytes in hex), so that a comparison names the property that differs.
// ProjectFileName and Dirty are left out: they describe the object, not the brand.
QStringList BrandSnapshot(const RURedizizEdizire& brand);

// A brand whose every property differs from its initial value: the sixth banner destination, empty and non-empty
// menu captions, a licence with CR LF and a tab, banners of 0, 3 and many bytes, bytes of every value.
void FillEveryProperty(RURedizizEdizire& brand);
