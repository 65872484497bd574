// Saving and loading a project whose passwords live in the system keychain, against the same project kept in its
// file alone (the floor), in one run; all figures in milliseconds. Run it inside a private session with a keyring,
// never on your own:
//   tests/support/peers/keychain/private-session.sh keyring build/bin/bench_keychain_project
#include "model/TallivoxProject.h"
#include "platform/keychain/SystemKeychain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void fill(TallivoxProject& project, int accounts)
{
    for (int i = 0; i < accounts; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(QStringLiteral("nick%1").arg(i));
        account->setAccountLogin(QStringLiteral("login%1").arg(i));
        account->setAccountPassword(QStringLiteral("password-%1").arg(i));
        account->setAccountPercentage(50);
        project.Accounts().Add(account);
    }
    project.setSMTPPW(QStringLiteral("smtp"));
}

// Milliseconds for the first save, a load, and a second save with nothing changed (the usual close).
bool measure(Keychain* keychain, int accounts, const QString& fileName, double& saveMs, double& loadMs, double& againMs)
{
    TallivoxProject saved;
    // Generous: the figures should show the keychain's own pace, not the deadline.
    saved.setKeychain(keychain, std::chrono::minutes(5));
    fill(saved, accounts);
    QElapsedTimer clock;
    clock.start();
    saved.SaveToXML(fileName);
    saveMs = clock.nsecsElapsed() / 1e6;

    TallivoxProject loaded;
    loaded.setKeychain(keychain, std::chrono::minutes(5));
    clock.restart();
    loaded.LoadFromXML(fileName);
    loadMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    loaded.SaveToXML(fileName);
    againMs = clock.nsecsElapsed() / 1e6;
    // False when a password did not come back.
    return loaded.Accounts().Count() == accounts &&
           loaded.Accounts().Items(accounts)->AccountPassword() == QStringLiteral("password-%1").arg(accounts - 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir folder;
    SystemKeychain keychain;
    std::printf("%8s | %9s %9s %9s | %9s %9s %9s | %8s %8s %8s\n", "accounts", "file save", "load", "again", "keyring",
                "load", "again", "save x", "load x", "again x");
    for (const int accounts : {1, 10, 100, 300}) {
        double fileSave = 0;
        double fileLoad = 0;
        double keySave = 0;
        double keyLoad = 0;
        double fileAgain = 0;
        double keyAgain = 0;
        const QString fileName = folder.filePath(QStringLiteral("accts%1.dat").arg(accounts));
        const bool fileOk = measure(nullptr, accounts, fileName, fileSave, fileLoad, fileAgain);
        const bool keyOk = measure(&keychain, accounts, fileName, keySave, keyLoad, keyAgain);
        std::printf("%8d | %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1f | %8.1f %8.1f %8.1f%s\n", accounts, fileSave, fileLoad,
                    fileAgain, keySave, keyLoad, keyAgain, keySave / fileSave, keyLoad / fileLoad, keyAgain / fileAgain,
                    fileOk && keyOk ? "" : "  (passwords did not come back)");
    }
    return 0;
}
