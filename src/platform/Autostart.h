#pragma once

// Whether the program starts with the user's desktop session: an XDG autostart entry on Linux desktops, the Run
// key on Windows. The Options menu's "Start With The Desktop" shows and switches it.
class Autostart {
public:
    virtual ~Autostart() = default;

    // Whether the entry exists now (the user may have removed it by other means).
    virtual bool isEnabled() const = 0;
    // Writes or removes the entry; true when it now is as asked.
    virtual bool setEnabled(bool bNew) = 0;
};
