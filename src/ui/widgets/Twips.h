#pragma once

#include <QRect>

// The window was laid out in twips, 15 to a pixel at 96 dots per inch; Qt scales the pixels on other screens.
constexpr int Twips(int twips)
{
    return (twips + 7) / 15;
}
constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}
