// The program's memory on the processor's large pages.
//
// A drawing is hundreds of thousands of small objects strewn over the heap,
// each drawn at every paint: on pages of 4 KB nearly every one costs a walk
// of the page tables, on pages of 2 MB hardly any. The C library puts its
// heap on large pages only when told so at the program's start, through its
// tunables in the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The tunables to start the program again with, given those it was started
// with (null when none) and the system's setting of large pages (the text
// of /sys/kernel/mm/transparent_hugepage/enabled, empty when unknown):
// none when the heap's pages are already chosen, or when the system gives
// no large pages.
std::optional<std::string> LargePageTunables(const char* current, std::string_view systemSetting);

// Starts the program again, with the same arguments and its heap on large
// pages, where the system gives them and it was not done yet: returns only
// when it was done already or cannot be. Called first thing in main, before
// any thread or window.
void RestartWithLargeHeapPages();

// Runs program in place of this process with those arguments (ended by a
// null), its heap on large pages where the system gives them and the
// tunables do not choose already: what a launcher does, so that the program
// need not start itself again once all its libraries are loaded. Returns
// only when the program could not be run, errno telling why.
void StartWithLargeHeapPages(const char* program, char* const arguments[]);

} // namespace platform
