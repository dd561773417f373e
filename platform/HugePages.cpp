/*
 * Rounds the buffer inward to whole 4096-byte pages and asks madvise for huge pages there,
 * skipping buffers without one.
 */
#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace HugePages {

void advise(void *data, size_t size)
{
    const auto page = uintptr_t(4096);
    const auto start = (uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (uintptr_t(data) + size) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

}
