#pragma once

#include <QList>

// Loopback ports known before the application object exists, for the web engine's arguments: each is held by a
// listening socket until release(), after which the test's own servers listen on it (or, left unused, it is a
// closed port).
class ReservedLoopbackPorts {
public:
    explicit ReservedLoopbackPorts(int count);
    ~ReservedLoopbackPorts();
    ReservedLoopbackPorts(const ReservedLoopbackPorts&) = delete;
    ReservedLoopbackPorts& operator=(const ReservedLoopbackPorts&) = delete;

    int port(int index) const { return m_ports.value(index); }
    void release();

private:
    QList<int> m_sockets;
    QList<int> m_ports;
};
