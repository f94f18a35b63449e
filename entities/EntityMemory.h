// Drawings of many small entities scattered through memory.
#pragma once

#include <cstddef>

// The lines of memory of an entity about to be drawn, asked for at once:
// its drawing reads fields spread over all of them, which out of the cache
// would otherwise come one wave of reads after another.
inline void AskForEntity(const void* entity, std::size_t size) {
    const char* const bytes = static_cast<const char*>(entity);
    for (std::size_t at = 0; at < size; at += 64)
        __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + size - 1);
}
