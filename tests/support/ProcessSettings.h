#pragma once

// Puts back what holds for the whole process: the connection mappings and the extra trusted CA, and the data-folder
// override. Called from a test's cleanup(), so that no test depends on what an earlier one left behind.
void ResetProcessSettings();
