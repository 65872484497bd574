/*
 * Runs the account viewer as a child process for each opening. open checks that the program is
 * executable, starts it, writes the JSON request to its standard input, closes that input and puts
 * up a ModalWait on the owner. Each complete line the viewer writes to standard output is parsed
 * as a JSON report and becomes documentCompleted; when the process finishes, the remaining output
 * is read, the wait is removed and closed is emitted. The destructor ends a running viewer, asking
 * first and killing it after, without emitting closed.
 */
#include "ui/dialogs/AccountViewerProcess.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "ui/widgets/ModalWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// How long open blocks waiting for the process to start.
constexpr int kStartTimeoutMs = 10000;
// How long the destructor waits after asking the viewer to end, and again after killing it.
constexpr int kEndTimeoutMs = 3000;

} // namespace

AccountViewerProcess::AccountViewerProcess(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program))
{
    // Its standard error is the program's, where the engine's own complaints belong.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &AccountViewerProcess::readReports);
    connect(&m_process, &QProcess::finished, this, &AccountViewerProcess::onFinished);
}

AccountViewerProcess::~AccountViewerProcess()
{
    // The viewer goes with the program, as a dialog goes with its owner.
    if (isOpen()) {
        // Disconnected first, so that the finished signal raised while waiting below does not
        // reach onFinished and emit closed during destruction.
        m_process.disconnect(this);
        m_process.terminate();
        if (!m_process.waitForFinished(kEndTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(kEndTimeoutMs);
        }
    }
    // Deleting a null pointer does nothing, so this also covers a viewer never opened or already
    // closed.
    delete m_wait;
}

QString AccountViewerProcess::installedProgram()
{
    // A build tree or portable copy keeps the viewer beside the executable; otherwise the path
    // fixed at build time is returned without checking that it exists.
    QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tallivox-viewer");
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QStringLiteral(TALLIVOX_INSTALL_LIBEXECDIR "/tallivox-viewer");
}

ViewerRequest AccountViewerProcess::requestFor(const TallivoxProject& project, int lIndex)
{
    ViewerRequest request;
    // Items takes a 1-based position; an empty pointer leaves accountFound false and the sign-in
    // fields empty, while the connection settings below are still filled in.
    if (const std::shared_ptr<CBAccount> account = project.Accounts().Items(lIndex)) {
        request.accountFound = true;
        request.login = account->AccountLogin();
        request.passwordKnown = account->AccountPasswordKnown();
        // The password is only sent when the account's password is known.
        request.password = request.passwordKnown ? account->AccountPassword() : QString();
    }
    request.connectTo = ConnectionSettings::connectToTexts();
    request.extraCaFile = ConnectionSettings::extraCaFile();
    request.ownHosts = {QLatin1String(kServiceWebHost), QLatin1String(kServiceDomain), QLatin1String(kMakerWebHost)};
    return request;
}

QString AccountViewerProcess::missing() const
{
    return QStringLiteral("the account viewer %1 is not there, or does not start")
        .arg(QDir::toNativeSeparators(m_program));
}

bool AccountViewerProcess::open(const ViewerRequest& request, QWidget& owner)
{
    // An earlier viewer still running, or a program that is not there or not executable, returns
    // false before anything starts.
    if (isOpen() || !QFileInfo(m_program).isExecutable()) {
        return false;
    }
    m_process.start(m_program, QStringList());
    // Not started within kStartTimeoutMs: false, and no wait is put up.
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    m_process.write(request.toJson());
    // Closing the write channel gives the viewer end of file on its input, so it knows the request
    // is whole.
    m_process.closeWriteChannel();
    m_wait = new ModalWait(owner);
    return true;
}

void AccountViewerProcess::readReports()
{
    while (m_process.canReadLine()) {
        // A line that is not a JSON object, or an empty object, yields an empty object and is
        // skipped.
        const QJsonObject report = QJsonDocument::fromJson(m_process.readLine()).object();
        if (report.isEmpty()) {
            continue;
        }
        emit documentCompleted(QUrl(report.value(QLatin1String("url")).toString()),
                               report.value(QLatin1String("title")).toString(),
                               report.value(QLatin1String("caption")).toString());
    }
}

void AccountViewerProcess::onFinished()
{
    // Output written just before the exit may not have been read yet, so it is reported before
    // closed.
    readReports();
    delete m_wait;
    m_wait = nullptr;
    emit closed();
}
