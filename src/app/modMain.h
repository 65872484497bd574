#pragma once

// Start-up and shutdown: builds the application-wide objects, loads the data files, shows the main window and
// runs until it closes.
namespace modMain {

int Main(int argc, char* argv[]);

} // namespace modMain
