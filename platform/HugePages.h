#pragma once

#include <cstddef>

// Big buffers touched whole soon after they are made (a frame, a reduced copy of a
// map): in huge pages that is a few dozen page faults rather than tens of thousands,
// most of the time it takes to fill them on a virtual machine. Only advice: where the
// system has no huge pages nothing changes.
namespace HugePages {
// Call before the memory is first written.
void advise(void *data, size_t size);
}
