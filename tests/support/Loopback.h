#pragma once

// A loopback port that nothing listens on: connections to it are refused at once.
int ClosedLoopbackPort();

// What every test program that makes connections in-process does first: sends every host and port to a closed
// loopback port, so that a host nobody thought of goes nowhere. Specific mappings added later take precedence.
void InstallCatchAllMapping();

// True inside a network namespace where loopback is the only interface up (tests/support/loopback-only.sh): a test
// that asks for a real host name without mappings may do so only there.
bool OnlyLoopbackIsUp();
