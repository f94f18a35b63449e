// The end of a field-book reception: the received text stored as the next
// free numbered file beside the site, then read by the reader of the
// instrument's format (the device family of the main link's driver).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CKestDoc;

// The stored file's extension by device family: ".aga", ".sdr", ".gif",
// ".gts", ".rec", ".nik", ".pst", ".dr2", ".ats", else ".brt".
std::string ReceptionExtension(int family);

// Runs the reader of the family on the file; -1 when the family has none
// (PENTAX, GNSS and the live families), else the reader's result.
int ReadFieldBookOfFamily(CKestDoc& doc, int family, const std::string& path);

// The base of the numbered names: the site's path up to its last "."; for
// an untitled site, the program's site folder (made when missing), never
// the current directory.
std::string ReceptionBaseName(const CKestDoc& doc);

// Stores the bytes as received under base + n + extension for the first n
// of 1 ... 9999 whose file does not exist, through a temporary renamed into
// place. Empty text: nothing stored, empty answer. All names taken:
// "Impossible de créer le fichier carnet" (stop icon), empty answer. A
// write failure is told and answers empty too.
std::string StoreFieldBookReception(CKestDoc& doc, std::string_view received, int family);

// Stores and reads: the stored path, empty when nothing was stored.
std::string FinishFieldBookReception(CKestDoc& doc, std::string_view received, int family);

// What the reception dialog collects while an instrument dumps its field
// book: every chunk the main link received, in order, as one 8-bit text.
class XReceptionCarnet {
public:
    XReceptionCarnet(CKestDoc& doc, int family) : m_doc(doc), m_nFamily(family) {}
    ~XReceptionCarnet();

    // Appends a chunk; false when another append is under way (the chunk is
    // lost, after "Perte", stop icon) or memory ran out (nothing appended).
    // With link tracing the chunk goes to the report as "<< %s".
    bool Append(std::string_view chunk, bool trace = false);
    // "Effacer" answered Yes: what was received so far is forgotten. The
    // size counter keeps counting.
    void Clear() { m_text.clear(); }
    const std::string& Text() const { return m_text; }
    // 1 at the start, plus the length of every chunk appended.
    std::uint32_t SizeCounter() const { return m_nSize; }
    // OK: the numbered file stored and read; its path, empty when nothing
    // was received or it could not be stored.
    std::string Finish() { return FinishFieldBookReception(m_doc, m_text, m_nFamily); }
    int Family() const { return m_nFamily; }
    void SetFamily(int family) { m_nFamily = family; }

private:
    CKestDoc& m_doc;
    int m_nFamily;
    std::string m_text;
    std::uint32_t m_nSize = 1;
};
