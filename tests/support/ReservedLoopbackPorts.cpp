/*
 * Reserves loopback ports by holding a listening socket on each one, so their numbers are known
 * early. release() closes the sockets, and the port list stays readable afterwards.
 */
#include "ReservedLoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ReservedLoopbackPorts::ReservedLoopbackPorts(int count)
{
    for (int i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The zeroed port lets bind pick a free port, and getsockname then reads back which one it
        // chose.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket, 1) != 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // Any failed step closes the socket and records 9, so port(i) still matches the i-th
            // request.
            if (socket >= 0) {
                ::close(socket);
            }
            m_ports << 9;
            continue;
        }
        m_sockets << socket;
        m_ports << ntohs(address.sin_port);
    }
}

ReservedLoopbackPorts::~ReservedLoopbackPorts()
{
    release();
}

void ReservedLoopbackPorts::release()
{
    for (const int socket : std::as_const(m_sockets)) {
        ::close(socket);
    }
    // Clearing the list means a second call, or the destructor after an explicit release, closes
    // nothing twice.
    m_sockets.clear();
}
