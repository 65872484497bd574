#pragma once

#include <QString>

class RURedizizEdizire;

// The main window's caption: "Tallivox - v 1.0.3 - From Company", after the brand.
QString WindowTitle(const RURedizizEdizire& brand);
