/*
 * Reads a banner file fully into memory and decodes its first frame to learn its size. A still
 * picture is shown as a pixmap, and an animated one is played as a QMovie over an in-memory buffer
 * that runs only while the pane is visible. Mouse events test the cursor against the image
 * rectangle at the top left to change the cursor and to open the escaped link.
 */
#include "ui/mainwindow/BannerPane.h"

#include "ui/desktop/OpenWithShell.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QUrl>

BannerPane::BannerPane(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMouseTracking(true);
}

void BannerPane::showBanner(const QString& sFileName, const QString& link)
{
    m_link = link;
    stopMovie();
    clear();
    m_imageSize = QSize();
    QFile file(sFileName);
    // The buffer is closed before it is pointed at new bytes; stopMovie has already deleted any
    // movie that read the old ones.
    m_buffer.close();
    // A file that cannot be opened leaves empty bytes, so the reader gives a null image and the
    // pane stays white.
    m_bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&m_buffer);
    // imageCount above 1 is needed, so a one-frame GIF is shown as a still pixmap.
    const bool animated = reader.supportsAnimation() && reader.imageCount() > 1;
    const QImage image = reader.read();
    m_buffer.close();
    if (image.isNull()) {
        return;
    }
    m_imageSize = image.size();
    if (!animated) {
        setPixmap(QPixmap::fromImage(image));
        return;
    }
    m_movie = new QMovie(&m_buffer, QByteArray(), this);
    // CacheNone decodes frames as they play instead of keeping them all in memory.
    m_movie->setCacheMode(QMovie::CacheNone);
    setMovie(m_movie);
    // A hidden pane leaves its movie stopped; showEvent starts it later.
    if (isVisible()) {
        m_movie->start();
    }
}

QString BannerPane::escapedLink() const
{
    // As a browser reads an address from a page: spaces around it dropped, what a URL may not hold percent-escaped.
    return QUrl(m_link.trimmed(), QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

QRect BannerPane::imageRect() const
{
    return QRect(QPoint(0, 0), m_imageSize);
}

void BannerPane::mouseMoveEvent(QMouseEvent* event)
{
    // The image rectangle starts at 0,0 to match the top-left alignment. With no picture its size
    // is empty, so the cursor stays an arrow and clicks do nothing.
    setCursor(imageRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QLabel::mouseMoveEvent(event);
}

void BannerPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && imageRect().contains(event->position().toPoint())) {
        OpenWithShell(escapedLink());
    }
    QLabel::mouseReleaseEvent(event);
}

// A banner nobody sees does not move: its frames would wake the program for nothing while it waits in the tray.
void BannerPane::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_movie != nullptr) {
        m_movie->start();
    }
}

void BannerPane::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    if (m_movie != nullptr) {
        m_movie->stop();
    }
}

void BannerPane::stopMovie()
{
    if (m_movie != nullptr) {
        // The label lets go of the movie before it is deleted, so it keeps no pointer to a freed
        // object.
        setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
}
