#pragma once

#include <QString>

// Writes the page the ad pane shows, "banner.htm" in the data folder, and gives its path: the scratch image
// "img.gif" beside it as a link to `link` that opens in a new window. The link is written as an attribute value
// (quotation marks and markup characters escaped), so that a brand file can only ever make it a link. The page is
// plain ASCII, characters beyond it written as character references, which every single-byte code page reads
// alike. `written`, when given, tells whether the page could be written.
QString WriteBannerPage(const QString& link, bool* written = nullptr);
