#include "platform/web/TrustedCaBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

#include <curl/curl.h>

#include <memory>

namespace {

// libcurl's built-in CA bundle file or CA folder.
QByteArray builtIn(CURLINFO what)
{
    QByteArray found;
    if (CURL* easy = curl_easy_init()) {
        char* path = nullptr;
        if (curl_easy_getinfo(easy, what, &path) == CURLE_OK && path != nullptr) {
            found = path;
        }
        curl_easy_cleanup(easy);
    }
    return found;
}

QByteArray systemBundle()
{
    static const QByteArray path = builtIn(CURLINFO_CAINFO);
    return path;
}

// The system's hashed CA folder, when libcurl was built with one and it is there.
QByteArray systemFolder()
{
    static const QByteArray path = [] {
        const QByteArray folder = builtIn(CURLINFO_CAPATH);
        return !folder.isEmpty() && QFileInfo(QFile::decodeName(folder)).isDir() ? folder : QByteArray();
    }();
    return path;
}

// The system's bundle and the extra file as one, made once for the process.
QByteArray bundleFileFor(const QString& extraCaFile)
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

} // namespace

TrustedCaBundle::Trust TrustedCaBundle::forExtraCaFile(const QString& extraCaFile)
{
    if (systemFolder().isEmpty()) {
        return {bundleFileFor(extraCaFile), QByteArray()};
    }
    if (extraCaFile.isEmpty()) {
        return {QByteArray(), systemFolder()};
    }
    // Asked at every transfer: the file is looked at once.
    static QMutex mutex;
    static QHash<QString, bool> readable;
    QMutexLocker lock(&mutex);
    auto known = readable.constFind(extraCaFile);
    if (known == readable.constEnd()) {
        known = readable.insert(extraCaFile, QFileInfo(extraCaFile).isReadable());
    }
    return *known ? Trust{QFile::encodeName(extraCaFile), systemFolder()} : Trust{};
}
