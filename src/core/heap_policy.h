#pragma once

// How the process's allocator treats the large blocks the program makes in bursts: answers of
// megabytes, their inflated bodies, lists of thousands of rows.
//
// glibc lends a block from the heap once a block of that size has been freed (its mmap
// threshold rises with each free, up to 32 MiB), so the next answer's buffers land between
// long-lived records and, once freed, leave holes the heap cannot give back: an inbox of
// 10,000 tickets held about twice its live bytes. Blocks of 4 MiB and more are mapped on
// their own instead and go back to the system when freed. Smaller blocks are untouched; up to
// twice that much free room stays at the heap's top for the next load.
//
// Called once where the program's objects are made; a no-op on other C libraries, whose heaps
// already map large blocks on their own.
void useHeapPolicyForLargeBlocks();
