/*
 * Reads and writes report model files, using the same Xfer functions in both directions so that
 * the two layouts cannot drift apart. Load reads the bytes and hands them to LoadBytes, which
 * checks the header, skips the linked blocks, reads the section table and then follows each
 * section's chain of objects by file position. Write lays out the same form with fresh offsets,
 * and Save puts the result on disk. Text fields are fixed-size CP1252 in the file and UTF-8 for
 * callers.
 */
#include "reports/engine/XReportModel.h"

#include "platform/system/FileReplace.h"

#include "reports/engine/XModelArchive.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kMagic[] = "modele de report";

// The size is checked before any memory is reserved, and tooLarge lets the caller tell an
// oversized file from one that cannot be read. An empty file succeeds here and fails later as a
// truncated header.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit, bool& tooLarge) {
    tooLarge = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    if (static_cast<std::uint64_t>(size) > limit) {
        tooLarge = true;
        return false;
    }
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    return bytes.empty() || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The order of the calls is the file layout. The archive decides the direction: h is filled when
// loading and emitted when writing.
bool XferHeader(XModelArchive& ar, XReportHeader& h) {
    if (!ar.XferBytes(h.m_Magic.data(), 40) || !ar.Xfer(h.m_DesignerWord) ||
        !ar.XferBytes(h.m_Desc.data(), 40) || !ar.Xfer(h.m_Version))
        return false;
    if (!ar.Xfer(h.m_DesignerFlags) || !ar.Xfer(h.m_nSections) || !ar.Xfer(h.m_Orientation) ||
        !ar.Xfer(h.m_DesignerA) || !ar.Xfer(h.m_DesignerB) || !ar.Xfer(h.m_DesignerC) ||
        !ar.Xfer(h.m_DesignerD))
        return false;
    // Models before 0x103 do not hold these two fields, so on loading they keep their defaults,
    // empty text and 100. The version has to be transferred before this test.
    if (h.m_Version >= 0x103 && (!ar.XferBytes(h.m_DesignerText.data(), 80) || !ar.Xfer(h.m_DesignerE)))
        return false;
    if (!ar.XferBytes(h.m_DesignerBlock.data(), 20)) return false;
    for (auto& c : h.m_Colors)
        if (!ar.Xfer(c)) return false;
    return true;
}

// Each record takes the same room whatever its values, which Write relies on to overwrite the
// table in place. The objects are not part of it; only their first position is.
bool XferSection(XModelArchive& ar, XReportSection& s) {
    return ar.Xfer(s.Code) && ar.XferBytes(s.Desc.data(), 80) && ar.Xfer(s.bPrintOnNewPage) &&
           ar.XferBytes(s.CondRupture.data(), 40) && ar.Xfer(s.Height) && ar.Xfer(s.Offset);
}

std::string Invalid(const std::string& name, const std::string& why) {
    return "Le modèle d'impression " + name + " est invalide : " + why + ".";
}

} // namespace

// A field filled to its last byte may have no NUL, so the search stops at size.
std::string FixedText(const char* field, std::size_t size) {
    return platform::text::FromCp1252(std::string(field, strnlen(field, size)));
}

void SetFixedText(char* field, std::size_t size, const std::string& utf8) {
    std::string bytes = platform::text::ToCp1252(utf8);
    // Cut after conversion, when each character is one byte, so none is split. One byte stays for
    // the NUL: a 40-byte field holds at most 39 characters. The size must be at least 1.
    if (bytes.size() > size - 1) bytes.resize(size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), bytes.size());
}

XReportHeader::XReportHeader() {
    std::memcpy(m_Magic.data(), kMagic, sizeof kMagic); // with its NUL
    // The 0x1A follows the NUL directly, and LoadBytes requires both.
    m_Magic[sizeof kMagic] = 0x1A;
    m_Colors.fill(0xFFFFFF);
}

std::string XReportHeader::Description() const {
    return FixedText(m_Desc.data(), m_Desc.size());
}
void XReportHeader::SetDescription(const std::string& utf8) {
    SetFixedText(m_Desc.data(), m_Desc.size(), utf8);
}
std::string XReportSection::Description() const {
    return FixedText(Desc.data(), Desc.size());
}
void XReportSection::SetDescription(const std::string& utf8) {
    SetFixedText(Desc.data(), Desc.size(), utf8);
}
std::string XReportSection::BreakCondition() const {
    return FixedText(CondRupture.data(), CondRupture.size());
}
void XReportSection::SetBreakCondition(const std::string& utf8) {
    SetFixedText(CondRupture.data(), CondRupture.size(), utf8);
}

bool XReportModel::Load(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadFile(path, bytes, kMaxModelBytes, tooLarge)) {
        error =
            tooLarge ? Invalid(path, "le fichier est trop grand") : "Impossible d'ouvrir le fichier " + path;
        return false;
    }
    return LoadBytes(bytes, path, error);
}

bool XReportModel::LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name,
                             std::string& error) {
    // Cleared first, so a failed load leaves no sections, while m_header keeps its former value
    // until everything has been read.
    m_sections.clear();
    XModelArchive ar(bytes);
    XReportHeader h;
    if (!XferHeader(ar, h)) {
        error = Invalid(name, "en-tête tronqué");
        return false;
    }
    if (std::memcmp(h.m_Magic.data(), kMagic, sizeof kMagic) != 0 || h.m_Magic[sizeof kMagic] != 0x1A) {
        error = Invalid(name, "ce n'est pas un modèle d'impression");
        return false;
    }
    if (h.m_Version > kModelVersion) {
        error = Invalid(name, "version " + std::to_string(h.m_Version) + " inconnue");
        return false;
    }
    // Checked before the count sizes a vector: a negative value cast to size_t would be enormous.
    if (h.m_nSections < 0 || h.m_nSections > kMaxSections) {
        error = Invalid(name, std::to_string(h.m_nSections) + " sections (20 au plus)");
        return false;
    }
    // Each non-zero link word gives the length of a block to pass over, after which comes another
    // link word. A link of 12 skips 12 bytes and reads again; 0 ends the run and the section table
    // follows.
    for (;;) {
        std::int32_t link = 0;
        if (!ar.Xfer(link)) {
            error = Invalid(name, "fichier tronqué");
            return false;
        }
        if (link == 0) break;
        if (link < 0) {
            error = Invalid(name, "mot de liaison négatif");
            return false;
        }
        if (!ar.Skip(static_cast<std::size_t>(link))) {
            error = Invalid(name, "fichier tronqué");
            return false;
        }
    }
    std::vector<XReportSection> sections(static_cast<std::size_t>(h.m_nSections));
    // The whole table is read before any object, because following an object chain moves the
    // archive's position.
    for (auto& s : sections) {
        if (!XferSection(ar, s)) {
            error = Invalid(name, "table des sections tronquée");
            return false;
        }
    }
    const std::size_t size = bytes.size();
    for (auto& s : sections) {
        // The chain only goes forward: a record that points back or past
        // the end is damage, never a model.
        std::int64_t pos = s.Offset;
        // Positions count from the start of the file. Zero or a negative value means no object,
        // both for an empty section and at the end of a chain.
        while (pos >= 1) {
            if (static_cast<std::size_t>(pos) >= size || !ar.Seek(static_cast<std::size_t>(pos))) {
                error = Invalid(name, "objet hors du fichier");
                return false;
            }
            std::int32_t next = 0;
            std::int16_t type = 0;
            if (!ar.Xfer(next) || !ar.Xfer(type)) {
                error = Invalid(name, "objet tronqué");
                return false;
            }
            // A type below 1 ends the chain, and its next position is not looked at.
            if (type < 1) break;
            // Positions must strictly increase, so the walk ends within the file's size: from a
            // record at 500, a next of 500 or 300 is refused.
            if (next >= 1 && next <= pos) {
                error = Invalid(name, "chaîne d'objets en boucle");
                return false;
            }
            // A type for which no object is created is passed over and the chain goes on. The
            // model keeps no trace of it, so Write will not emit it.
            if (auto object = CreatePageObject(type)) {
                if (!object->Serialize(ar, h.m_Version)) {
                    error = Invalid(name, "objet tronqué");
                    return false;
                }
                s.m_objects.push_back(std::move(object));
            }
            pos = next;
        }
    }
    // Reached only when every section has been read, so the new header and sections are stored
    // together.
    m_header = h;
    m_sections = std::move(sections);
    return true;
}

std::vector<std::uint8_t> XReportModel::Write() const {
    XModelArchive ar;
    XReportHeader h = m_header;
    // The current version is written whatever was loaded, so a model from before 0x103 gains the
    // fields it lacked, with their defaults.
    h.m_Version = kModelVersion;
    h.m_nSections = static_cast<std::int16_t>(m_sections.size());
    XferHeader(ar, h);
    // A single 0 link: blocks skipped on loading are not kept in the model.
    std::int32_t link = 0;
    ar.Xfer(link);
    const std::size_t table = ar.Tell();
    // Copied field by field, since a section owns its objects through unique_ptr and cannot be
    // copied whole. Offsets stay 0 in this first pass.
    std::vector<XReportSection> sections(m_sections.size());
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        sections[i].Code = m_sections[i].Code;
        sections[i].Desc = m_sections[i].Desc;
        sections[i].bPrintOnNewPage = m_sections[i].bPrintOnNewPage;
        sections[i].CondRupture = m_sections[i].CondRupture;
        sections[i].Height = m_sections[i].Height;
        XferSection(ar, sections[i]); // room for the record; its offset comes below
    }
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const auto& objects = m_sections[i].m_objects;
        sections[i].Offset = objects.empty() ? 0 : static_cast<std::int32_t>(ar.Tell());
        for (std::size_t k = 0; k < objects.size(); ++k) {
            const std::size_t at = ar.Tell();
            std::int32_t next = 0;
            ar.Xfer(next);
            auto type = static_cast<std::int16_t>(objects[k]->GetType());
            ar.Xfer(type);
            objects[k]->Serialize(ar, kModelVersion);
            // The next position is known only once this object has been written, so its first four
            // bytes are filled in afterwards, low byte first: 0x1234 becomes 34 12 00 00. The last
            // object keeps 0, which ends the chain on loading.
            if (k + 1 < objects.size()) {
                next = static_cast<std::int32_t>(ar.Tell());
                auto& out = ar.MutableBytes();
                for (int b = 0; b < 4; ++b)
                    out[at + b] =
                        static_cast<std::uint8_t>((static_cast<std::uint32_t>(next) >> (8 * b)) & 0xFF);
            }
        }
    }
    // The table is written again with the final offsets, in an archive of its own, then laid over
    // the room reserved at the start. The lengths match because the records are of fixed size.
    XModelArchive tableAr;
    for (auto& s : sections)
        XferSection(tableAr, s);
    std::vector<std::uint8_t> out = ar.Bytes();
    // A model of no section has an empty table: nothing to copy.
    const auto& tableBytes = tableAr.Bytes();
    std::copy(tableBytes.begin(), tableBytes.end(), out.begin() + static_cast<std::ptrdiff_t>(table));
    return out;
}

// The whole model is built in memory before the disk is touched.
bool XReportModel::Save(const std::string& path, std::string& error) const {
    const std::vector<std::uint8_t> bytes = Write();
    // Through a temporary file made where nothing bears its name, renamed
    // over the model.
    if (!platform::WriteFileReplacing(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        error = "Impossible d'écrire le fichier " + path;
        return false;
    }
    return true;
}

// Returns the first section with that code, or null. The pointer is into m_sections and does not
// outlive a new load.
const XReportSection* XReportModel::FindSection(int code) const {
    for (const auto& s : m_sections)
        if (s.Code == code) return &s;
    return nullptr;
}

bool ReadModelDescription(const std::string& path, std::string& description) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char head[82] = {};
    in.read(head, sizeof head);
    // Only 82 bytes are needed: 40 of magic, a 2-byte word, then the 40 of description from
    // position 42. The version is not examined, so a model LoadBytes refuses can still give its
    // description. On failure the description is left as it was.
    if (in.gcount() < 82 || std::memcmp(head, kMagic, sizeof kMagic) != 0) return false;
    description = FixedText(head + 42, 40);
    return true;
}
