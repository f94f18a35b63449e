// The typed failure of an archive read or write.
//
// The cause numbers are those the site file's readers report ("Erreur %d sur
// visée"), so they keep the values of the frame-library archive they stand for.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

enum class ArchiveCause : int {
    None = 0,
    Generic = 1,
    ReadOnly = 2,  // a write to an archive opened for reading
    EndOfFile = 3, // a read past the end, or a length or count the bytes left cannot hold
    WriteOnly = 4, // a read from an archive opened for writing
    BadIndex = 5,  // a back-reference to nothing read yet, or to the wrong kind of entry
    BadClass = 6,  // a class name nobody registered, or an object of an unexpected class
    BadSchema = 7, // a known class stored under another schema number, or an unsupported version
};

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ArchiveCause cause, const std::string& what);
    ArchiveCause Cause() const { return m_cause; }
    int CauseNumber() const { return static_cast<int>(m_cause); }

private:
    ArchiveCause m_cause;
};

} // namespace platform
