#pragma once

// The entry point: reads the command line, makes the application object, makes sure that no other start runs the
// same data folder, then builds the program and runs it until its window closes.
namespace modMain {

int Main(int argc, char* argv[]);

} // namespace modMain
