#pragma once

// Whether the process has a session bus, decided once, before the application object and before anything that
// speaks D-Bus (the keychain, the desktop's notifications, the tray's probe, Qt's accessibility bridge).
//
// Where none is reachable, D-Bus clients do not simply fail: libdbus and GLib "autolaunch" a bus of their own for
// the X display, and the services activated on it (gnome-keyring with its password prompt, the accessibility bus)
// outlive the program. So the process, and every program it starts, is pointed at an address that cannot connect.
class SessionBus {
public:
    // True when a session bus is reachable: DBUS_SESSION_BUS_ADDRESS is set, or $XDG_RUNTIME_DIR/bus exists. Else
    // sets the address that cannot connect and turns the accessibility bridges off, and gives false.
    static bool keepFromAutolaunch();

    // The address set where no bus is reachable.
    static const char* const kUnreachableAddress;
};
