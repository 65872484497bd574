#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Lets a page load only files from one folder: every other request, remote or local, is blocked.
class LocalFilesOnly final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalFilesOnly)

public:
    explicit LocalFilesOnly(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

    void setFolder(const QString& folder) { m_folder = folder; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString m_folder;
};
