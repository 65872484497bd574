#pragma once

#include <QtGlobal>

#include <optional>

class QRandomGenerator;
class RURedizizEdizire;

// What one turn of the banner rotation wrote.
struct BannerDraw {
    qint32 index = 0;        // the banner of the last draw, 1 to 5; the page links to its destination
    bool imageShown = false; // that banner is present and its image is now "img.gif"
};

// The files of one turn of the ad pane's banner: draws a banner from 1 to 5 up to 100 times until one is present
// and writes its image as "img.gif" ("img.gif" keeps what it held when none is), then writes "banner.htm" linking to
// the last draw's destination. The draws come from `generator`, in the program the one seeded afresh at every
// start. Nothing when a file could not be written: the pane then keeps showing what it shows.
std::optional<BannerDraw> WriteBannerFiles(const RURedizizEdizire& brand, QRandomGenerator& generator);
