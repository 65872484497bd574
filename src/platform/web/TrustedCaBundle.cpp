#include "platform/web/TrustedCaBundle.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

#include <curl/curl.h>

#include <memory>

namespace {

QByteArray systemBundle()
{
    static const QByteArray path = [] {
        QByteArray found;
        if (CURL* easy = curl_easy_init()) {
            char* builtIn = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn != nullptr) {
                found = builtIn;
            }
            curl_easy_cleanup(easy);
        }
        return found;
    }();
    return path;
}

} // namespace

QByteArray TrustedCaBundle::fileFor(const QString& extraCaFile)
{
    if (extraCaFile.isEmpty()) {
        return systemBundle();
    }
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<QTemporaryFile>> bundles;
    QMutexLocker lock(&mutex);
    if (const auto known = bundles.constFind(extraCaFile); known != bundles.constEnd()) {
        return QFile::encodeName((*known)->fileName());
    }
    QFile system(QFile::decodeName(systemBundle()));
    QFile extra(extraCaFile);
    auto bundle = std::make_shared<QTemporaryFile>();
    if (!extra.open(QIODevice::ReadOnly) || !bundle->open()) {
        return QByteArray();
    }
    // A machine without a system bundle still trusts the extra CA.
    const QByteArray roots = system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray();
    if (bundle->write(roots + "\n" + extra.readAll() + "\n") < 0 || !bundle->flush()) {
        return QByteArray();
    }
    bundles.insert(extraCaFile, bundle);
    return QFile::encodeName(bundle->fileName());
}
