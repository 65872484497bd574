#pragma once

class RURedizizEdizire;

// Start-up's brand step: loads the shipped "default.brn" (data folder, else beside the program, else the install's
// data folder) into `brand`. A missing or damaged file, or one that lacks a value or an image, keeps the brand's
// values for what it lacks; the program starts either way.
void LoadShippedBrand(RURedizizEdizire& brand);
