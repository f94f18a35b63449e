// The outcome of a long operation: its completion runs on a thread of the
// back-end with it and calls the matching End to learn it.
#pragma once

#include "platform/sensor/Observations.h"

#include <exception>
#include <functional>
#include <memory>

namespace platform::sensor {

// The outcome a completion hands to its End call.
struct AsyncResult {
    std::exception_ptr error;
    std::shared_ptr<const Observations> observations;
    int value = 0;
};
using Completion = std::function<void(const AsyncResult&)>;

// Rethrows the outcome's error, if any.
inline void ThrowIfFailed(const AsyncResult& result) {
    if (result.error) std::rethrow_exception(result.error);
}

} // namespace platform::sensor
