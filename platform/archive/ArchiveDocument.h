// The document an archive is written from or read into.
//
// Records read through an archive may need the document they belong to (a
// version, a look-up, their owner); the archive carries a pointer to it, and
// each record casts it to the interface it knows.
#pragma once

namespace platform {

class ArchiveDocument {
public:
    virtual ~ArchiveDocument() = default;
};

} // namespace platform
