// The carrier of records that the list views put on the clipboard or drag:
// the site's private format of the item's kind, whose data is the archive
// form of the records (a count, then each record with its class tag).
//
// The views turn the bytes and the format name into a QMimeData; what comes
// back from the clipboard or a drop may come from any process, so reading
// trusts no byte: a short, damaged or foreign archive is refused whole with
// its reason, and nothing half read is handed out.
#pragma once

#include "platform/archive/Serializable.h"

#include <memory>
#include <string>
#include <vector>

class CCalculVavo;
class CCode;
class CElement;
class CKestDoc;
class CStationVavo;

class CShapeAttributeDesc;

class CKestSrvrItem {
public:
    // Kinds and their formats; 4 and kinds above 9 have none.
    enum Kind {
        Visee = 0,
        Station = 1,
        Calcul = 2,
        Code = 3,
        Article = 5,
        Tantieme = 6,
        Regle = 7,
        Statistique = 8,
        ShapeData = 9
    };

    CKestSrvrItem(CKestDoc* document, int kind, std::vector<const platform::Serializable*> data)
        : m_pDocument(document), m_nKind(kind), m_data(std::move(data)) {}

    int GetKind() const { return m_nKind; }
    // The name of the clipboard format of a kind, "" for a kind without one.
    static std::string FormatName(int kind);
    std::string GetFormatName() const { return FormatName(m_nKind); }
    // The data: the records as one object list in the archive form.
    std::string GetClipboardData() const;

    // Reads computations back; false with the reason in error (and out
    // left empty) when the bytes are not a whole list of computations.
    static bool ReadCalculs(const std::string& bytes, CKestDoc* document,
                            std::vector<std::unique_ptr<CCalculVavo>>& out, std::string& error);

    // The same for stations, read under the document's version.
    static bool ReadStations(const std::string& bytes, CKestDoc* document,
                             std::vector<std::unique_ptr<CStationVavo>>& out, std::string& error);

    // The same for codes, read under the document's codification.
    static bool ReadCodes(const std::string& bytes, CKestDoc* document,
                          std::vector<std::unique_ptr<CCode>>& out, std::string& error);

    // The same for rows of a shares table, read under the document's
    // version: every row of the list or none.
    static bool ReadTantiemes(const std::string& bytes, CKestDoc* document,
                              std::vector<std::unique_ptr<CElement>>& out, std::string& error);

    // The same for the field descriptions of a GIS table, pasted or
    // dropped: only field descriptions, and all of them or none.
    static bool ReadShapeFields(const std::string& bytes, std::vector<std::unique_ptr<CShapeAttributeDesc>>& out,
                                std::string& error);

private:
    CKestDoc* m_pDocument;
    int m_nKind;
    std::vector<const platform::Serializable*> m_data;
};
