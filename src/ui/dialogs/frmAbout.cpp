/*
 * Builds the About dialog by hand at fixed places passed through Twips and TwipsRect, then fills
 * it from the brand: the version label, the distributor's name as an underlined blue label, and
 * the logo centred in its panel when the brand has one that loads as a picture. The constructor
 * runs buildControls before Form_Load, since Form_Load writes into the labels buildControls
 * creates. Clicks are taken by an event filter on the logo and the distributor label, which opens
 * the brand's addresses through the shell; the Close button and Esc both reject the dialog.
 */
#include "ui/dialogs/frmAbout.h"

#include "base/Version.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WriteImageFile.h"
#include "ui/desktop/OpenWithShell.h"
#include "ui/widgets/PictureFile.h"
#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The dialog's fixed client size and the logo panel's place, in the same units as the other
// geometry, all passed through Twips or TwipsRect.
constexpr QSize kClientSize(Twips(7755), Twips(5340));
constexpr QRect kPicLogoPlace = TwipsRect(120, 120, 7500, 4500);
// Within picLogo: where imgLogo stays when there is no logo to show.
constexpr QRect kImgLogoPlace = TwipsRect(2520, 960, 2055, 1575);
const QColor kLightGrey(238, 238, 238);

// Both the Window and Button roles get the colour, so a plain widget and a push button both show
// it; autoFillBackground makes the widget paint its Window colour instead of letting its parent
// show through.
void FillWith(QWidget* widget, const QColor& colour)
{
    QPalette fill = widget->palette();
    fill.setColor(QPalette::Window, colour);
    fill.setColor(QPalette::Button, colour);
    widget->setPalette(fill);
    widget->setAutoFillBackground(true);
}

// Top-left offset that centres picture in area: a 500x300 area and a 100x50 picture give (200,
// 125). A picture larger than the area gets negative offsets, so the parent clips it evenly on
// both sides.
QPoint CentredIn(const QSize& area, const QSize& picture)
{
    return {(area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2};
}

} // namespace

frmAbout::frmAbout(const RURedizizEdizire& brand, const QIcon& icon, QWidget* parent) : QDialog(parent), m_brand(brand)
{
    setObjectName(QStringLiteral("frmAbout"));
    // A fixed single border without minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // With the fixed-size flags above, the box cannot be resized.
    setFixedSize(kClientSize);
    FillWith(this, kLightGrey);
    setWindowTitle(QStringLiteral("About"));
    // buildControls must run first: Form_Load writes into the labels it creates.
    buildControls();
    Form_Load(icon);
}

void frmAbout::buildControls()
{
    m_picLogo = new QWidget(this);
    m_picLogo->setObjectName(QStringLiteral("picLogo"));
    m_picLogo->setGeometry(kPicLogoPlace);
    FillWith(m_picLogo, kLightGrey);

    m_imgLogo = new QLabel(m_picLogo);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->setGeometry(kImgLogoPlace);
    m_imgLogo->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal: the event filter is what makes the logo answer clicks.
    m_imgLogo->installEventFilter(this);

    m_lblVersion = new QLabel(this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setTextFormat(Qt::PlainText);
    m_lblVersion->setFont(ProgramFont(8.25, true));
    m_lblVersion->setGeometry(TwipsRect(240, 4740, 5535, 255));

    m_lblDistributed = new QLabel(this);
    m_lblDistributed->setObjectName(QStringLiteral("lblDistributed"));
    m_lblDistributed->setTextFormat(Qt::PlainText);
    QFont link = ProgramFont(8.25, true);
    link.setUnderline(true);
    m_lblDistributed->setFont(link);
    QPalette blue = m_lblDistributed->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_lblDistributed->setPalette(blue);
    // Only placed here: its size comes from adjustSize once Form_Load has set the text.
    m_lblDistributed->move(Twips(240), Twips(5010));
    m_lblDistributed->setCursor(Qt::PointingHandCursor);
    m_lblDistributed->installEventFilter(this);

    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setFont(ProgramFont(8.25));
    m_cmdClose->setGeometry(TwipsRect(5880, 4740, 1575, 495));
    FillWith(m_cmdClose, kLightGrey);
    // As the default button it is pressed by Enter, so Enter closes the box.
    m_cmdClose->setDefault(true);
    // Esc rejects the dialog, which is what the button does too.
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAbout::Form_Load(const QIcon& icon)
{
    setWindowIcon(icon);
    m_lblVersion->setText(m_brand.ProgramName() + QStringLiteral(" v %1.%2").arg(kVersionMajor).arg(kVersionMinor));
    m_lblDistributed->setText(QStringLiteral("Distributed By: ") + m_brand.CompanyName());
    // Sizes the label to its text, since buildControls only placed it.
    m_lblDistributed->adjustSize();
    showLogo();
    setWindowTitle(QStringLiteral("About ") + m_brand.ProgramName());
}

void frmAbout::showLogo()
{
    const QByteArray logo = m_brand.CompanyLogo();
    // No logo: imgLogo stays empty at kImgLogoPlace, where it still takes clicks.
    if (!ImagePresent(logo)) {
        return;
    }
    // Read at once: the next writer of the scratch file replaces it.
    const QPixmap picture = LoadPicture(WriteImageFile(logo));
    if (picture.isNull()) {
        // A logo that is no picture leaves the area empty; the link still answers.
        return;
    }
    m_imgLogo->setPixmap(picture);
    // deviceIndependentSize divides by the pixmap's device pixel ratio: a 200x100 picture at ratio
    // 2 takes 100x50, and is then centred in picLogo.
    m_imgLogo->resize(picture.deviceIndependentSize().toSize());
    m_imgLogo->move(CentredIn(m_picLogo->size(), m_imgLogo->size()));
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on either control opens an address; the press does nothing.
    if ((watched == m_imgLogo || watched == m_lblDistributed) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Read at the moment of the click.
        OpenWithShell(watched == m_imgLogo ? m_brand.BannerDestination(6) : m_brand.CompanyURL());
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
