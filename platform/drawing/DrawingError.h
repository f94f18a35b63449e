// The typed error of the drawing database.
//
// Every failure of the database (an id that points nowhere, an object of the
// wrong class, a write to an object opened for read, a file that cannot be
// read) raises one DrawingError whose code tells the kind; callers that
// recover from one kind test the code, others show the message.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::drawing {

enum class ErrorCode {
    NullObjectId,       // the id is null
    InvalidObjectId,    // the id names no object of its database
    WasErased,          // the object is erased and was not opened as such
    NotThatKindOfClass, // the object is not of the class asked for
    NotOpenForWrite,    // a change to an object not opened for write
    DuplicateRecordName,
    DuplicateKey,
    KeyNotFound,
    NotInDatabase,     // the operation needs an object of a database
    AlreadyInDatabase, // the object belongs to a database already
    InvalidInput,      // an argument outside its domain
    ClassAlreadyRegistered,
    ClassNotRegistered,
    FileError, // a file cannot be opened, read or written
    BadDxf,    // a DXF file that cannot be read
    BadDgn,    // a DGN file that cannot be read
};

class DrawingError : public std::runtime_error {
public:
    DrawingError(ErrorCode code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    ErrorCode Code() const { return m_code; }

private:
    ErrorCode m_code;
};

// A DXF file that cannot be read: the message names the line.
class DxfError : public DrawingError {
public:
    DxfError(long line, const std::string& message);
    long Line() const { return m_line; }

private:
    long m_line;
};

// A DGN file that cannot be read: the message names the byte.
class DgnError : public DrawingError {
public:
    DgnError(std::size_t offset, const std::string& message);
    std::size_t Offset() const { return m_offset; }

private:
    std::size_t m_offset;
};

} // namespace platform::drawing
