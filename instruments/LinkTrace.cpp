#include "instruments/LinkTrace.h"

#include <atomic>

namespace {
std::atomic<bool> g_trace{false};
}

void SetLinkTrace(bool on) {
    g_trace = on;
}
bool IsLinkTrace() {
    return g_trace;
}
