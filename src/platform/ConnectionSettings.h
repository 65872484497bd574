#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One "connect to" mapping, in libcurl's HOST:PORT:ADDR:PORT form. An empty host or a port of 0 matches every
// host or port; an empty address or a target port of 0 keeps the request's own.
struct ConnectTo {
    QString host;
    int port = 0;
    QString address;
    int addressPort = 0;

    bool matches(const QString& requestHost, int requestPort) const;
    QString toText() const;

    // Parses the command-line form; an error text in `error` and no mapping when the text is malformed.
    static std::optional<ConnectTo> parse(const QString& text, QString* error);
};

// The process-wide network settings that every connection of the program honours: the browsers, the mail
// sender, the update check and the feedback sender. Set once at start-up (command-line options, or a test's
// own set-up) before any connection is made; read from any thread.
class ConnectionSettings {
public:
    // Mappings match most specific first (host and port, then host, then port, then the catch-all), whatever the
    // order they were added in, so that a catch-all to a closed port never hides a specific mapping.
    static void addConnectTo(const ConnectTo& mapping);
    static QList<ConnectTo> connectTo();
    static QStringList connectToTexts();

    // A PEM file of certificates trusted besides the system's (the `--extra-ca` option); empty for none.
    static void setExtraCaFile(const QString& fileName);
    static QString extraCaFile();

    // Forgets every setting (tests).
    static void reset();
};
