/*
 * Blocks each request unless it is a local file lying directly in the set folder, not in a
 * subfolder.
 */
#include "LocalFilesOnly.h"

#include <QDir>
#include <QFileInfo>

void LocalFilesOnly::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const bool inFolder =
        url.isLocalFile() && !m_folder.isEmpty() && QFileInfo(url.toLocalFile()).absolutePath() == m_folder;
    info.block(!inFolder);
}
