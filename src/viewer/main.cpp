// tallivox-viewer: the account viewer, in a process of its own so that the monitoring process never loads the web
// engine or a GL implementation, and a crash of the engine ends only the viewer. The program starts it for one
// opening and writes the request (ViewerRequest) to its standard input; the process ends when its window closes.
// Every completed document is reported on standard output as one line of JSON: its address, its title and the
// window's caption.

#include "platform/ConnectionSettings.h"
#include "platform/ViewerRequest.h"
#include "platform/system/ProcessUser.h"
#include "viewer/ApplicationArguments.h"
#include "viewer/WebEngineArguments.h"
#include "viewer/frmViewAccount.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

// Far more than a request holds; a larger input is not one of the program's.
constexpr qint64 kMaxRequestBytes = 1 << 20;

std::optional<ViewerRequest> readRequest()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes;
    while (bytes.size() <= kMaxRequestBytes) {
        const QByteArray chunk = input.read(64 * 1024);
        if (chunk.isEmpty()) {
            return ViewerRequest::fromJson(bytes);
        }
        bytes += chunk;
    }
    return std::nullopt;
}

void report(const QUrl& url, const QString& title, const QString& caption)
{
    const QJsonObject line{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("caption"), caption}};
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).append('\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<ViewerRequest> request = readRequest();
    if (!request) {
        std::fputs("tallivox-viewer: is started by Tallivox, which writes its request to its standard input\n", stderr);
        return 2;
    }
    for (const QString& text : request->connectTo) {
        if (const std::optional<ConnectTo> mapping = ConnectTo::parse(text, nullptr)) {
            ConnectionSettings::addConnectTo(*mapping);
        }
    }
    // The engine needs a shared GL context, and takes its arguments from the application's: both before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ApplicationArguments arguments(argc, argv, WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    QApplication::setApplicationName(QStringLiteral("Tallivox"));

    frmViewAccount window(*request);
    QObject::connect(&window, &frmViewAccount::documentCompleted, &window,
                     [&window](const QUrl& url, const QString& title) { report(url, title, window.windowTitle()); });
    window.show();
    return QApplication::exec();
}
