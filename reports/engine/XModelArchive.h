// The byte stream of a report model: little-endian integers and the model's
// counted strings, read from a file held in memory or written to a buffer.
//
// One transfer call serves both directions, so that each page object reads
// exactly what it writes. Reading never goes past the end: a short read
// fails the call and every later one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class XModelArchive {
public:
    // Reading over the bytes of a model file (they must outlive the archive).
    explicit XModelArchive(const std::vector<std::uint8_t>& bytes);
    // Writing into a buffer of its own.
    XModelArchive();

    bool IsLoading() const { return m_in != nullptr; }
    bool IsStoring() const { return m_in == nullptr; }
    bool Ok() const { return m_ok; }

    std::size_t Tell() const { return m_pos; }
    std::size_t Size() const { return m_in ? m_in->size() : m_out.size(); }
    // Reading: moves to a position inside the file (false past its end).
    bool Seek(std::size_t pos);
    // Reading: steps over count bytes.
    bool Skip(std::size_t count);

    bool Xfer(std::int16_t& v);
    bool Xfer(std::int32_t& v);
    bool Xfer(std::uint32_t& v);
    bool XferBytes(void* data, std::size_t count);
    // A counted Windows-1252 string of a field that holds capacity - 1
    // bytes: longer stored texts are cut and the rest skipped; the text is
    // UTF-8 in memory.
    bool XferString(std::string& text, int capacity);

    const std::vector<std::uint8_t>& Bytes() const { return m_out; }
    std::vector<std::uint8_t>& MutableBytes() { return m_out; }

private:
    bool Read(void* data, std::size_t count);
    void Write(const void* data, std::size_t count);

    const std::vector<std::uint8_t>* m_in = nullptr;
    std::vector<std::uint8_t> m_out;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
