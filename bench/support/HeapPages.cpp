// The benchmarks run on the heap the program runs on: before their own
// start, as the program does first in its main.
#include "platform/system/HeapRoom.h"
#include "platform/system/LargePages.h"

namespace {
[[maybe_unused]] const bool restarted = (platform::RestartWithLargeHeapPages(), platform::KeepFreedHeap(), true);
} // namespace
