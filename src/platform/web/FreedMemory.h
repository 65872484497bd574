#pragma once

// What a large page leaves behind in the allocator. glibc keeps freed memory for reuse: at the top of each thread's
// heap up to a threshold that grows with the largest block ever freed (to 64 MB), and in the heaps' free lists until
// asked to give it back. Without these, the process keeps the size of the largest page it ever read. Elsewhere they
// do nothing.

// Fixes the allocator's thresholds for the process (blocks of 256 KB and more are mapped on their own and unmapped
// when freed; a heap's free top above 1 MB is given back at once). Once, before the first page.
void LimitRetainedMemory();

// Hands the memory the allocator holds free back to the system.
void ReturnFreedMemory();
