/*
 * Checks the box that frmAbout builds from a `brand` object and an icon: its texts, fixed layout,
 * logo placement, links and ways of closing. It also checks that F11 in the main window opens a
 * fresh modal box each time, read from the brand as it is then. PngOfSize makes real PNG bytes of
 * a chosen size, so the logo's placement can be measured against a known size. SomeIcon gives an
 * icon whose cache key shows which icon the box took. Link tests click with ClickOn and read the
 * addresses OpenedUrls collected while it was alive.
 */
#include "DialogWatch.h"
#include "MainWindowFixture.h"
#include "OpenedUrls.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "base/Version.h"
#include "ui/dialogs/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Paints a solid image of exactly width by height and encodes it as PNG in memory. The box must
// decode it back to the same size for the centring checks to hold.
QByteArray PngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain red 16 by 16 icon, compared by cacheKey to show that the box uses the icon it was given.
QIcon SomeIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Clicks with the left button at the widget's centre, where a user would click.
void ClickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class AboutBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultBrandShowsNameVersionAndAnEmptyPicture();
    void emptyProgramNameKeepsTheSpaces();
    void logoIsCentredAtItsOwnSize_data();
    void logoIsCentredAtItsOwnSize();
    void logoThatIsNoPictureLeavesTheAreaEmpty_data();
    void logoThatIsNoPictureLeavesTheAreaEmpty();
    void linksOpenTheBrandsAddressesAsTheyAreAtTheClick();
    void closesWithEscEnterAndItsButton_data();
    void closesWithEscEnterAndItsButton();
    void f11OpensANewBoxWithTheWindowsIconEachTime();
};

void AboutBox::initTestCase()
{
    UseTemporaryDataFolder();
}

void AboutBox::defaultBrandShowsNameVersionAndAnEmptyPicture()
{
    // A brand left at its defaults, which gives the default program name and an empty company name
    // and logo.
    const RURedizizEdizire brand;
    const QIcon icon = SomeIcon();
    frmAbout about(brand, icon);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tallivox"));
    // The first comparison ties the text to the version constants, and the next one pins those
    // constants to 1.0.
    QCOMPARE(about.lblVersion()->text(), QStringLiteral("Tallivox v %1.%2").arg(kVersionMajor).arg(kVersionMinor));
    QCOMPARE(about.lblVersion()->text(), QStringLiteral("Tallivox v 1.0"));
    // The trailing space stays even though the company name is empty.
    QCOMPARE(about.lblDistributed()->text(), QStringLiteral("Distributed By: "));
    QCOMPARE(about.windowIcon().cacheKey(), icon.cacheKey());
    QVERIFY(about.imgLogo()->pixmap().isNull());
    QCOMPARE(about.imgLogo()->geometry(), QRect(168, 64, 137, 105));

    // The make-up: a fixed box of 7755 by 5340 twips with the logo area 7500 by 4500 twips at 120, 120.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.size(), QSize(517, 356));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // 120 twips is 8 pixels, and 7500 by 4500 twips is 500 by 300 pixels.
    QCOMPARE(about.picLogo()->geometry(), QRect(8, 8, 500, 300));
    QCOMPARE(about.cmdClose()->text(), QStringLiteral("&Close"));
    // Each label's text must fit its width, so that none is cut at the edge.
    for (QLabel* label : {about.lblVersion(), about.lblDistributed()}) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
    }
    QVERIFY(about.lblDistributed()->font().underline());
}

void AboutBox::emptyProgramNameKeepsTheSpaces()
{
    RURedizizEdizire brand;
    brand.setProgramName(QString());
    brand.setCompanyName(QStringLiteral("<b>Acme & Sons</b>"));
    frmAbout about(brand, SomeIcon());
    // The empty name still leaves the space after "About".
    QCOMPARE(about.windowTitle(), QStringLiteral("About "));
    QCOMPARE(about.lblVersion()->text(), QStringLiteral(" v 1.0"));
    QCOMPARE(about.lblDistributed()->text(), QStringLiteral("Distributed By: <b>Acme & Sons</b>"));
    // Plain text makes the company name's markup show literally rather than as bold.
    QCOMPARE(about.lblDistributed()->textFormat(), Qt::PlainText);
}

void AboutBox::logoIsCentredAtItsOwnSize_data()
{
    QTest::addColumn<QSize>("logo");
    QTest::addColumn<QPoint>("place");
    // (500 - 200) / 2 = 150 and (300 - 100) / 2 = 100.
    QTest::newRow("200 x 100 in 500 x 300") << QSize(200, 100) << QPoint(150, 100);
    // (500 - 31) / 2 = 234.5 and (300 - 17) / 2 = 141.5, both rounded down to 234 and 141.
    QTest::newRow("odd sizes round down") << QSize(31, 17) << QPoint(234, 141);
    QTest::newRow("the whole area") << QSize(500, 300) << QPoint(0, 0);
}

void AboutBox::logoIsCentredAtItsOwnSize()
{
    QFETCH(QSize, logo);
    QFETCH(QPoint, place);
    RURedizizEdizire brand;
    const QByteArray bytes = PngOfSize(logo.width(), logo.height());
    brand.setCompanyLogo(bytes);
    frmAbout about(brand, SomeIcon());
    QCOMPARE(about.picLogo()->size(), QSize(500, 300));
    // The pixmap keeps the logo's own size, unscaled.
    QCOMPARE(about.imgLogo()->pixmap().size(), logo);
    QCOMPARE(about.imgLogo()->geometry(), QRect(place, logo));
    // It came through the scratch file, as every brand picture does.
    QCOMPARE(readFile(AppFolder() + QStringLiteral("img.gif")), bytes);
}

void AboutBox::logoThatIsNoPictureLeavesTheAreaEmpty_data()
{
    QTest::addColumn<QByteArray>("logo");
    // Only the first three bytes of a real PNG, which is too short to decode.
    QTest::newRow("three bytes of a picture") << PngOfSize(20, 20).left(3);
    QTest::newRow("bytes that are no picture") << QByteArray(400, 'x');
}

void AboutBox::logoThatIsNoPictureLeavesTheAreaEmpty()
{
    QFETCH(QByteArray, logo);
    RURedizizEdizire brand;
    brand.setCompanyLogo(logo);
    // Destination 6 is the target the link test below opens from the logo.
    brand.setBannerDestination(6, QStringLiteral("https://logo.example/"));
    frmAbout about(brand, SomeIcon());
    QVERIFY(about.imgLogo()->pixmap().isNull());
    QCOMPARE(about.imgLogo()->geometry(), QRect(168, 64, 137, 105));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The empty picture still answers a click.
    OpenedUrls opened;
    ClickOn(about.imgLogo());
    QCOMPARE(opened.urls(), QList<QUrl>{QUrl(QStringLiteral("https://logo.example/"))});
}

void AboutBox::linksOpenTheBrandsAddressesAsTheyAreAtTheClick()
{
    RURedizizEdizire brand;
    brand.setCompanyName(QStringLiteral("Acme"));
    brand.setCompanyURL(QStringLiteral("https://acme.example/"));
    brand.setBannerDestination(5, QStringLiteral("https://banner5.example/"));
    brand.setBannerDestination(6, QStringLiteral("https://acme.example/logo"));
    brand.setCompanyLogo(PngOfSize(120, 60));
    frmAbout about(brand, SomeIcon());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Both clickable parts show the pointing hand; the surrounding area is not checked for a
    // cursor.
    QCOMPARE(about.imgLogo()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(about.lblDistributed()->cursor().shape(), Qt::PointingHandCursor);

    OpenedUrls opened;
    ClickOn(about.lblDistributed());
    ClickOn(about.imgLogo());
    // Changed after the box is built, so the next click shows whether the address is read at the
    // moment of the click.
    brand.setCompanyURL(QStringLiteral("mailto:sales@acme.example"));
    ClickOn(about.lblDistributed());
    // A click on the box elsewhere opens nothing.
    ClickOn(about.picLogo());
    // Three addresses in click order. Destination 5 is set but never opened by these clicks.
    QCOMPARE(opened.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://acme.example/")),
                                         QUrl(QStringLiteral("https://acme.example/logo")),
                                         QUrl(QStringLiteral("mailto:sales@acme.example"))}));
    // None of the clicks closed the box.
    QVERIFY(about.isVisible());
}

void AboutBox::closesWithEscEnterAndItsButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Alt+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier);
    // A key of 0 marks the row that clicks the Close button instead of typing a key.
    QTest::newRow("the button clicked") << 0 << Qt::KeyboardModifiers();
}

void AboutBox::closesWithEscEnterAndItsButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const RURedizizEdizire brand;
    frmAbout about(brand, SomeIcon());
    about.show();
    // The box has to be active for the key events to reach it.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    if (key == 0) {
        ClickOn(about.cmdClose());
    } else {
        QTest::keyClick(&about, Qt::Key(key), modifiers);
    }
    // The box may close after the event returns, so the hidden state is polled for up to five
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!about.isVisible(), 5000);
}

void AboutBox::f11OpensANewBoxWithTheWindowsIconEachTime()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    window.show();

    // Opens the box twice, to show that each opening builds a new box instead of reusing the old
    // one.
    for (int opening = 1; opening <= 2; ++opening) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The second time the brand has changed meanwhile: the new box reads it afresh.
        if (opening == 2) {
            f.brand.setCompanyName(QStringLiteral("Later Name"));
        }
        QString shownName;
        // Set inside the watch's callback and read after wait() returns, so each starts from a
        // value the box cannot give.
        qint64 shownIcon = 0;
        bool wasModal = false;
        int boxesWhenAskedAgain = 0;
        // The box opens and the key returns at once; the watch closes it from the keyboard.
        DialogWatch watch(DialogWatch::ofType<frmAbout>(), [&](QWidget* shown) {
            auto* about = static_cast<frmAbout*>(shown);
            // Window-modal, so the box blocks the main window while it is open.
            wasModal = about->windowModality() == Qt::WindowModal;
            shownName = about->lblDistributed()->text();
            shownIcon = about->windowIcon().cacheKey();
            // Asked again (from the tray's menu, say) while it is open: the open box comes to the front.
            window.menus().mnuAbout->trigger();
            // Still one frmAbout child after the menu asks again, so a second request opens no
            // second box.
            boxesWhenAskedAgain = int(window.findChildren<frmAbout*>().size());
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QTest::keyClick(&window, Qt::Key_F11);
        QVERIFY(watch.wait());
        QVERIFY(wasModal);
        QCOMPARE(boxesWhenAskedAgain, 1);
        QCOMPARE(shownName,
                 opening == 1 ? QStringLiteral("Distributed By: ") : QStringLiteral("Distributed By: Later Name"));
        // The box takes the main window's icon.
        QCOMPARE(shownIcon, window.windowIcon().cacheKey());
        // Closing unloads the box.
        QTRY_COMPARE_WITH_TIMEOUT(window.findChildren<frmAbout*>().size(), 0, 5000);
    }
}

QTEST_MAIN(AboutBox)
#include "tst_about_box.moc"
