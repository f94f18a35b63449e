/*
 * Passes the text to std::runtime_error and keeps the cause beside it.
 */
#include "platform/archive/ArchiveError.h"

namespace platform {

ArchiveError::ArchiveError(ArchiveCause cause, const std::string& what)
    : std::runtime_error(what), m_cause(cause) {}

} // namespace platform
