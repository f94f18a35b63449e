// How many threads the program's pools of computing threads start.
//
// The machine's processors, or the count the KESTRANE_THREADS environment
// variable gives (a whole number from 1 up), so that the program, its
// benchmarks and its tests can run as they would on a machine with fewer
// processors than this one.
#pragma once

namespace platform {

// At least 1; read once, at the first call.
int PoolThreads();

// The count that text gives, 0 when it is not a whole number from 1 up
// (the processors are used then).
int ParsePoolThreads(const char* text);

} // namespace platform
