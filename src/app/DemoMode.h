#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class TallivoxProject;
struct ProgramSetup;

// The built-in demo (`--demo`). The local marketplace runs as a child process on loopback, with three sample
// accounts whose sales grow at random every minute; every host of the program is mapped to it (the rest to a
// closed loopback port) and its CA, which may vouch only for those hosts, is trusted. The demo keeps its data in
// a folder of its own, never touches the keychain, and writes its e-mails into that folder's outbox.
//
// The marketplace runs as a separate program rather than inside this one so that the program itself loads no
// HTTP server code, and starts and runs as light as it does without the demo.
class DemoMode final {
public:
    // `folder`: where the demo keeps its data; empty for demo/ in the per-user data folder.
    explicit DemoMode(const QString& folder);
    // Ends the marketplace.
    ~DemoMode();
    DemoMode(const DemoMode&) = delete;
    DemoMode& operator=(const DemoMode&) = delete;

    // The demo's setup: its folder, no keychain, its own autostart folder and outbox, " Demo" after the program's
    // name, the sample accounts at the first start and what the notice line says; the demo itself runs as long as
    // the setup lives. `folder` as for the constructor.
    static void fillIn(ProgramSetup& setup, const QString& folder);

    // The demo's data folder, ending in a separator.
    QString folder() const { return m_folder; }
    QString outboxFolder() const { return m_folder + QStringLiteral("outbox"); }

    // Makes the demo folder the data folder (temporary files included), starts the marketplace and points every
    // connection of the program at it, the web views' too. False, with the reason, when the marketplace cannot
    // start.
    bool start(QString* error);

    // The first start of the demo (no project file yet): the three sample accounts, one of them with a wrong
    // password, a refresh every minute, sound and e-mail on.
    void seedProject(TallivoxProject& project) const;

    // What the notice line tells the user about the demo, one notice an entry.
    QStringList notices() const;

private:
    QString marketplaceProgram() const;

    QString m_folder;
    QProcess m_marketplace;
};
