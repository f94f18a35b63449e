// Why the last lock this thread tried to take could not be taken.
#pragma once

namespace platform {

// The system's error (errno) of the last FileLock::Take of this thread that
// gave kFailed; 0 after any other outcome.
int LastLockError();

} // namespace platform
