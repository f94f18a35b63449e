// Room on the heap made ready before a large piece of work needs it.
//
// A page the process touches for the first time costs the system a fault
// and a page of zeroes; on a virtual machine whose host takes back the
// memory its guests leave free, it costs the host's fault too, about a
// millisecond a megabyte, so that work which takes tens of megabytes runs
// up to a third slower in a process whose pages happen to have been given
// back than in one whose pages had not. The room is made on the heap the
// work allocates from and its pages are touched on a thread of their own
// while the work begins; the heap then keeps what the work frees, for the
// next one.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Start-up: blocks below 32 MB come from the heap rather than mappings of
// their own, and up to 256 MB that the program frees stay in the process,
// ready for what it allocates next (the state the C library's own
// thresholds reach after the first large blocks, and beyond it). Called
// first thing in main, before any thread.
void KeepFreedHeap();

// Gives what the heap keeps free back to the system, once: when a piece of
// work is over and the program waits on the user for long (the start, at
// its dialog), what the work left behind is not worth keeping resident.
// Room the next work needs is made again as before.
void GiveBackFreedHeap();

// Makes bytes of room (up to 128 MB) on the calling thread's heap, free for
// its next allocations, and has their pages made ready on a thread of its
// own; returns at once. Pages already made cost nearly nothing again.
// Nothing that the work computes depends on it.
void PrepareHeapRoom(std::size_t bytes);

// The wait for the pages being made, if any (for a measure of other work).
void WaitForHeapRoom();

// Has the pages of mappings of the caller's own made, as by a write and
// their contents untouched, on threads of their own, lowest first within
// each range and the ranges in the order given; returns at once. Apart from
// the heap's room: neither waits for the other. A range unmapped meanwhile
// is left.
struct PageRange {
    void* begin;
    std::size_t bytes;
};
void MakePagesReady(const std::vector<PageRange>& ranges);
// The wait for those pages, if any.
void WaitForPagesReady();

} // namespace platform
