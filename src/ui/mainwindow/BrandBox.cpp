/*
 * Draws a white box with a 2-pixel dark red border at a fixed place given in twips, and puts two
 * bold centred lines inside it. An event filter on both labels turns a left-button release on
 * either line into the single brandLinkClicked signal.
 */
#include "ui/mainwindow/BrandBox.h"

#include "ui/widgets/ProgramFont.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Shape2 of the window's design; the lines' places below are the window's too.
constexpr QRect kBoxPlace = TwipsRect(135, 4065, 8640, 675);

} // namespace

BrandBox::BrandBox(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Shape2"));
    setGeometry(kBoxPlace);

    m_lblBrand = addLine("lblBrand",
                         QStringLiteral("Brand this program with your products and energize your affiliates to "
                                        "sell for you EVERY DAY!"),
                         Qt::black, TwipsRect(255, 4140, 8415, 255));
    m_lblBrand2 = addLine("lblBrand2",
                          QStringLiteral("Limited Time Introductory Offer!  Available ONLY for the first 100 savvy "
                                         "marketers."),
                          Qt::blue, TwipsRect(240, 4410, 8415, 255));
}

QLabel* BrandBox::addLine(const char* name, const QString& text, const QColor& colour, const QRect& windowPlace)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setFont(ProgramFont(8.25, true));
    label->setAlignment(Qt::AlignCenter);
    QPalette line = label->palette();
    line.setColor(QPalette::WindowText, colour);
    label->setPalette(line);
    label->setCursor(Qt::PointingHandCursor);
    // The lines' places are given in window coordinates, and subtracting the box's top left makes
    // them relative to the box. For example, lblBrand at 255,4140 less 135,4065 sits 120 by 75
    // twips inside.
    label->setGeometry(windowPlace.translated(-kBoxPlace.topLeft()));
    label->installEventFilter(this);
    return label;
}

bool BrandBox::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_lblBrand || watched == m_lblBrand2) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit brandLinkClicked();
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void BrandBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    constexpr int kBorder = 2;
    QPen border(QColor(192, 0, 0), kBorder);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    // The pen is centred on its path, so the rectangle is inset by half the pen width, 1 pixel, to
    // keep the whole 2-pixel border inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
}
