/*
 * Turns what an instrument sent into a numbered file, then into field-book data. XReceptionCarnet
 * gathers the chunks, and its Finish passes the whole text to FinishFieldBookReception, which
 * stores it first and reads it back from the stored path. The device family picks both the file
 * extension and the reader, so the two switches must stay in step. A flag shared by all the
 * receptions lets one append run at a time.
 */
#include "fielddata/FieldBookReception.h"

#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <filesystem>
#include <new>

// Family 11 gets an extension here but has no case in ReadFieldBookOfFamily: its text is stored as
// ".ats" and the reading answers -1.
std::string ReceptionExtension(int family) {
    switch (family) {
    case 0:
        return ".aga";
    case 1:
        return ".sdr";
    case 2:
        return ".gif";
    case 3:
        return ".gts";
    case 4:
    case 5:
    case 6:
        return ".rec";
    case 7:
        return ".nik";
    case 8:
        return ".pst";
    case 9:
        return ".dr2";
    case 11:
        return ".ats";
    default:
        return ".brt";
    }
}

int ReadFieldBookOfFamily(CKestDoc& doc, int family, const std::string& path) {
    switch (family) {
    case 0:
        return ImportCarnetGeotronics(doc, path);
    case 1:
        return ImportCarnetSokkia(doc, path);
    case 2:
        return ImportCarnetLeica(doc, path);
    case 3:
        return ImportCarnetTopcon(doc, path);
    case 4:
    case 5:
    case 6:
        return ImportCarnetZeiss(doc, path);
    case 7:
        return ImportCarnetNikon(doc, path);
    case 8:
        return MergeCarnetPsion(doc, path);
    case 9:
        return ImportCarnetNikonDr2(doc, path);
    default:
        return -1;
    }
}

std::string ReceptionBaseName(const CKestDoc& doc) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const std::string& path = fieldBook.GetPathName();
    if (!path.empty()) {
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.rfind('/');
        // A dot counts only after the last slash: "/a.b/site" stays whole, while "/a.b/site.x"
        // gives "/a.b/site".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            return path.substr(0, dot);
        return path;
    }
    // An untitled site: its receptions go where the program keeps sites of
    // its own, not wherever the program happened to be started.
    const std::filesystem::path folder = platform::folders::UserData() / "Quorvane" / "Chantiers";
    // The error code keeps a failed creation from throwing.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Joining an empty name leaves a separator at the end, so the number becomes the whole stem,
    // as in "Chantiers/1.gts".
    return (folder / "").string();
}

std::string StoreFieldBookReception(CKestDoc& doc, std::string_view received, int family) {
    if (received.empty()) return {};
    const std::string base = ReceptionBaseName(doc);
    const std::string extension = ReceptionExtension(family);
    // The search restarts at 1 each time, so a gap is filled: with site1.gts and site3.gts
    // present, the next is site2.gts. The extension is part of the tested name, so site1.sdr does
    // not take a number from the ".gts" files.
    for (int n = 1; n <= 9999; ++n) {
        const std::string candidate = base + std::to_string(n) + extension;
        std::error_code ec;
        // A name whose existence cannot be determined is passed over as if taken, so an unknown
        // file is not overwritten.
        if (std::filesystem::exists(candidate, ec) || ec) continue;
        // A failed write ends the search at once; the next number is not tried.
        if (!platform::WriteFileReplacing(candidate, received)) {
            AskFieldBook(platform::text::Format("Erreur lors de l'écriture du fichier %s", candidate.c_str()),
                         kMbIconError);
            return {};
        }
        return candidate;
    }
    AskFieldBook("Impossible de créer le fichier carnet", kMbIconError);
    return {};
}

std::string FinishFieldBookReception(CKestDoc& doc, std::string_view received, int family) {
    std::string path = StoreFieldBookReception(doc, received, family);
    // The reader's result is dropped: the path comes back even when the reading failed, and the
    // stored file stays on disk.
    if (!path.empty()) ReadFieldBookOfFamily(doc, family, path);
    return path;
}

namespace {
// One append at a time for every reception dialog: a second chunk while the
// first is appended (a message pumped meanwhile) is lost, and said so.
bool g_bAppending = false;
} // namespace

XReceptionCarnet::~XReceptionCarnet() = default;

bool XReceptionCarnet::Append(std::string_view chunk, bool trace) {
    if (chunk.empty()) return true;
    // This test must come before the guard below is built: otherwise the refused call would clear
    // the flag of the append still under way.
    if (g_bAppending) {
        AskFieldBook("Perte", kMbIconError);
        return false;
    }
    g_bAppending = true;
    // Lowers the flag on each way out, the memory failure included; left raised, it would refuse
    // all later chunks.
    struct Done {
        ~Done() { g_bAppending = false; }
    } done;
    m_nSize += static_cast<std::uint32_t>(chunk.size());
    try {
        // A failed append leaves the string as it was, so the earlier chunks survive.
        m_text.append(chunk);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kestrane: reception chunk of %zu bytes lost: no memory\n", chunk.size());
        return false;
    }
    // The conversion serves the report alone: m_text keeps the bytes as received.
    if (trace) FieldBookOf(&m_doc)->PrintReport(-1, "<< %s", platform::text::FromCp1252(chunk).c_str());
    return true;
}
