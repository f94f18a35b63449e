/*
 * Turns a list of serializable records into archive bytes for the clipboard, and such bytes back
 * into records the caller owns. Each reader parses into a list of its own, checks that the archive
 * is used up and only then moves the records to the caller's list. A platform::ArchiveError on the
 * way leaves that list empty and its text in the error string. Computations, stations and codes
 * share one template, which also attaches the document to the records.
 */
#include "document/CKestSrvrItem.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/XClipboardFormats.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/CShapeAttributeDesc.h"

// The kind comes in as a plain int, so a number outside the cases, such as 4 or 10, reaches the
// default and returns before any format is registered.
std::string CKestSrvrItem::FormatName(int kind) {
    XClipboardFormats::Format format;
    switch (kind) {
    case Visee:
        format = XClipboardFormats::Visee;
        break;
    case Station:
        format = XClipboardFormats::Station;
        break;
    case Calcul:
        format = XClipboardFormats::Calcul;
        break;
    case Code:
        format = XClipboardFormats::Code;
        break;
    case Article:
        format = XClipboardFormats::Article;
        break;
    case Tantieme:
        format = XClipboardFormats::Tantieme;
        break;
    case Regle:
        format = XClipboardFormats::Regle;
        break;
    case Statistique:
        format = XClipboardFormats::Statistique;
        break;
    case ShapeData:
        format = XClipboardFormats::ShapeData;
        break;
    default:
        return {};
    }
    // Registration precedes the id lookup on each call with a known kind, so callers need no
    // set-up step of their own.
    XClipboardFormats::RegisterAll();
    return XClipboardFormats::GetFormatName(XClipboardFormats::GetId(format));
}

// m_data holds plain pointers that the item never frees, so the records must still be alive when
// this runs.
std::string CKestSrvrItem::GetClipboardData() const {
    platform::Archive ar;
    ar.SetDocument(static_cast<CStationDocument*>(m_pDocument));
    // The count goes first because the readers take the list in that layout; an empty list still
    // yields bytes, a count of 0.
    ar.WriteCount(m_data.size());
    for (const platform::Serializable* object : m_data)
        ar.WriteObject(object);
    return ar.Bytes();
}

namespace {

// The records of a clipboard text, whole or none: a damaged record or bytes
// left over refuse them all. Those read join the document.
template <class Record>
bool ReadRecords(const std::string& bytes, CKestDoc* document, CStationDocument* reader,
                 std::vector<std::unique_ptr<Record>>& out, std::string& error) {
    // Whatever the caller's list held is dropped here, even if the read then fails.
    out.clear();
    try {
        platform::Archive ar(bytes);
        // A null reader leaves the archive without a document, as for codes.
        if (reader) ar.SetDocument(reader);
        // If a record throws midway, this local list frees those already read.
        std::vector<std::unique_ptr<Record>> read;
        ar.ReadObjectArray(read);
        // Two sound records followed by one extra byte fail here, before either is handed out.
        if (ar.Remaining() != 0)
            throw platform::ArchiveError(platform::ArchiveCause::Generic, "données en trop");
        // Null entries are dropped, so a count of 3 with one null gives two records.
        for (auto& r : read)
            if (r) {
                r->SetDocument(document);
                out.push_back(std::move(r));
            }
        return true;
    } catch (const platform::ArchiveError& e) {
        out.clear();
        // The error text is written only on failure; after success it keeps what it held before.
        error = e.what();
        return false;
    }
}

} // namespace

bool CKestSrvrItem::ReadCalculs(const std::string& bytes, CKestDoc* document,
                                std::vector<std::unique_ptr<CCalculVavo>>& out, std::string& error) {
    return ReadRecords(bytes, document, static_cast<CStationDocument*>(document), out, error);
}

bool CKestSrvrItem::ReadStations(const std::string& bytes, CKestDoc* document,
                                 std::vector<std::unique_ptr<CStationVavo>>& out, std::string& error) {
    return ReadRecords(bytes, document, static_cast<CStationDocument*>(document), out, error);
}

bool CKestSrvrItem::ReadCodes(const std::string& bytes, CKestDoc* document,
                              std::vector<std::unique_ptr<CCode>>& out, std::string& error) {
    // Codes are always written in the current form, whatever version the
    // document's codification was read from: read without the document.
    return ReadRecords(bytes, document, nullptr, out, error);
}

// The rows get no SetDocument call, unlike the records of ReadRecords: the document serves only
// the archive while it reads.
bool CKestSrvrItem::ReadTantiemes(const std::string& bytes, CKestDoc* document,
                                  std::vector<std::unique_ptr<CElement>>& out, std::string& error) {
    out.clear();
    try {
        platform::Archive ar(bytes);
        if (document) ar.SetDocument(static_cast<CStationDocument*>(document));
        std::vector<std::unique_ptr<CElement>> read;
        ar.ReadObjectArray(read);
        if (ar.Remaining() != 0)
            throw platform::ArchiveError(platform::ArchiveCause::Generic, "données en trop");
        for (auto& row : read)
            if (row) out.push_back(std::move(row));
        // An empty list also returns true, so an empty result alone does not mean failure.
        return true;
    } catch (const platform::ArchiveError& e) {
        out.clear();
        error = e.what();
        return false;
    }
}

bool CKestSrvrItem::ReadShapeFields(const std::string& bytes, std::vector<std::unique_ptr<CShapeAttributeDesc>>& out,
                                    std::string& error) {
    out.clear();
    try {
        platform::Archive ar(bytes);
        std::vector<std::unique_ptr<CShapeAttributeDesc>> read;
        ar.ReadObjectArray(read);
        if (ar.Remaining() != 0)
            throw platform::ArchiveError(platform::ArchiveCause::Generic, "données en trop");
        for (auto& field : read)
            if (field) out.push_back(std::move(field));
        return true;
    } catch (const platform::ArchiveError& e) {
        out.clear();
        error = e.what();
        return false;
    }
}
