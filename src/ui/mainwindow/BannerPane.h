#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QString>

class QMovie;

// The ad pane's view (`wbAd`): the banner page's one image at its own size from the top left corner on white, moving
// where it is an animated GIF, as the link around it. A click on the image opens the link, escaped as a browser
// escapes an address, in the user's own browser; nothing is ever loaded from the network.
class BannerPane final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BannerPane)

public:
    explicit BannerPane(QWidget* parent = nullptr);

    // Shows the picture that the file holds now (read at once and by its content, since the next rotation rewrites
    // the file), linking to `link`. A file without a readable picture leaves the pane white.
    void showBanner(const QString& sFileName, const QString& link);

    // Where a click on the image goes: the link as the user's browser gets it.
    QString escapedLink() const;
    bool isAnimated() const { return m_movie != nullptr; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect imageRect() const;
    void stopMovie();

    QString m_link;
    QSize m_imageSize;
    // The animated picture's bytes, which the movie reads as it plays.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QMovie* m_movie = nullptr;
};
