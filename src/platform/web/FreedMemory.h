#pragma once

// Hands the memory the allocator holds free back to the system. glibc keeps what a large page's tree used, in the
// arena of the thread that parsed it, for the rest of the process's life; elsewhere this does nothing.
void ReturnFreedMemory();
