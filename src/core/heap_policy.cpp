#include "heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void useHeapPolicyForLargeBlocks() {
#if defined(__GLIBC__)
    constexpr int kMappedFrom = 4 * 1024 * 1024;
    // A fixed threshold also stops glibc from raising it after each large free.
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    // Fixing it fixes the trim threshold as well, at its 128 KiB default: the heap's top would
    // be handed back and asked for again at every load of a list. Twice the threshold, as glibc
    // itself keeps it.
    mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}
