/*
 * Keeps one assistant hook for the process in a function-local static, built on first use, so
 * installation order does not matter.
 */
#include "document/CalculatorHooks.h"

#include <utility>

namespace {
XCalculPointsAssistantHook& Hook() {
    static XCalculPointsAssistantHook hook;
    return hook;
}
} // namespace

XCalculPointsAssistantHook SetCalculPointsAssistantHook(XCalculPointsAssistantHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool RunCalculPointsAssistant(CKestDoc& doc, const double* point) {
    if (!Hook()) return false;
    Hook()(doc, point);
    return true;
}
