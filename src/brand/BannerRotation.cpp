/*
 * Draws banners from the brand until one has an image, writes that image and then the page linking
 * to the drawn banner's destination, and gives nothing as soon as either file cannot be written.
 */
#include "brand/BannerRotation.h"

#include "brand/BannerPage.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WriteImageFile.h"

#include <QRandomGenerator>

namespace {

constexpr int kDraws = 100;
constexpr qint32 kBanners = 5;

QByteArray BannerImage(const RURedizizEdizire& brand, qint32 index)
{
    switch (index) {
    case 1:
        return brand.BannerImage1();
    case 2:
        return brand.BannerImage2();
    case 3:
        return brand.BannerImage3();
    case 4:
        return brand.BannerImage4();
    default:
        return brand.BannerImage5();
    }
}

} // namespace

std::optional<BannerDraw> WriteBannerFiles(const RURedizizEdizire& brand, QRandomGenerator& generator)
{
    BannerDraw draw;
    for (int attempt = 0; attempt < kDraws; ++attempt) {
        // generateDouble lies in [0, 1), so the product stays below 5 and indexes run 1 to 5: for
        // example 0.73 gives 3.65, truncated to 3, plus 1, which is banner 4.
        draw.index = static_cast<qint32>(generator.generateDouble() * kBanners) + 1;
        const QByteArray image = BannerImage(brand, draw.index);
        if (ImagePresent(image)) {
            bool written = false;
            WriteImageFile(image, &written);
            if (!written) {
                // Returns before the page is written, so no page is written after an image that
                // failed.
                return std::nullopt;
            }
            draw.imageShown = true;
            break;
        }
    }
    bool written = false;
    WriteBannerPage(brand.BannerDestination(draw.index), &written);
    if (!written) {
        return std::nullopt;
    }
    return draw;
}
