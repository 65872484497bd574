#pragma once

// The causes of the main window's notice lines, one line each. A cause's line stays until its text is taken away.
enum class Notice {
    Setup,        // what the setup of this run says about itself (the demo's lines)
    Keychain,     // where the passwords are kept, when not all in the system keychain
    KeychainWait, // the accounts left out of a refresh until the keychain gives their passwords
    History,      // the sales history cannot be kept
    Save,         // the project file could not be written as the user worked
    Viewer,       // how the account viewer runs (without the browser's sandbox as root)
};
