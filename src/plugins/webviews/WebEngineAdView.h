#pragma once

#include "AdView.h"

#include <QWebEngineView>

class AdPage;
class LocalFilesOnly;
class QWebEngineProfile;

// The ad pane on Qt WebEngine: one local page and the files in its folder, no JavaScript, nothing remote, an
// off-the-record profile of its own; clicked links go to the handler.
class WebEngineAdView final : public QWebEngineView, public AdView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebEngineAdView)

public:
    explicit WebEngineAdView(QWidget* parent);
    ~WebEngineAdView() override;

    QWidget* widget() override { return this; }
    void showLocalPage(const QString& fileName) override;
    void setLinkClickedHandler(LinkClicked handler) override;

private:
    QWebEngineProfile* m_profile = nullptr;
    LocalFilesOnly* m_filter = nullptr;
    AdPage* m_page = nullptr;
};
