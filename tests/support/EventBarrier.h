#pragma once

// A barrier in the event loop instead of a pause: waits (up to `timeoutMs`) until a zero-time timer started now
// has fired. Whatever the code under test posted or timed at zero before this call has run by then.
bool PostedWorkDone(int timeoutMs = 5000);
