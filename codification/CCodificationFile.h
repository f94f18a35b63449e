// The codification file (".cod"): the attribute styles, the codes, the GIS
// table directory, the global variables and the shapefile import rules of a
// codification, in one archive led by its version and reference scale.
//
// Reading builds the whole contents aside; a document takes them only once
// the file has been read to its end, so a damaged or truncated file leaves
// the codification in place as it was. Writing produces the bytes of the
// current version; the document puts them on disk.
#pragma once

#include "codification/CCode.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/CStyleAttribut.h"
#include "codification/CVariableGlobale.h"
#include "codification/XCodeDocument.h"
#include "settings/CShapeRecordDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CCodificationContents {
    std::uint16_t m_nVersion = XCodeDocument::kCodificationVersion;
    std::int16_t m_nEchelleReference = 200;
    // Present from version 29.
    std::vector<std::unique_ptr<CStyleAttribut>> m_arrStyles;
    std::vector<std::unique_ptr<CCode>> m_arrCodes;
    // Present from version 24.
    std::vector<std::unique_ptr<CShapeRecordDesc>> m_arrDirectory;
    // Present from version 28.
    std::vector<std::unique_ptr<CVariableGlobale>> m_arrVariables;
    // Present from version 32.
    std::vector<std::unique_ptr<CShapeToObjectRule>> m_arrRules;

    bool HasStyles() const { return m_nVersion >= 29; }
    bool HasDirectory() const { return m_nVersion >= 24; }
    bool HasVariables() const { return m_nVersion >= 28; }
    bool HasRules() const { return m_nVersion >= 32; }
};

// What a codification's writer is given: the document's own objects.
struct CCodificationSource {
    std::int16_t m_nEchelleReference = 200;
    std::vector<const CStyleAttribut*> m_arrStyles;
    std::vector<const CCode*> m_arrCodes;
    std::vector<const CShapeRecordDesc*> m_arrDirectory;
    std::vector<const CVariableGlobale*> m_arrVariables;
    std::vector<const CShapeToObjectRule*> m_arrRules;
};

enum class CodificationReadResult {
    Read,
    // Version 0 or newer than this program writes.
    UnknownVersion,
    // Truncated, or holding what no record can be.
    Damaged,
};

// Reads a whole file's bytes into out (emptied first). The records ask the
// document what they need (DGN mode, code look-ups) while they see the
// file's version; the codes read belong to the document. Anything but Read
// leaves out empty.
CodificationReadResult ReadCodification(std::string bytes, XCodeDocument& document,
                                        CCodificationContents& out);

// The file of the current version.
std::string WriteCodification(const CCodificationSource& source);

// The objects of a list as a writer's source takes them, empty entries left out.
template <class T> std::vector<const T*> SourcePointers(const std::vector<T*>& items) {
    std::vector<const T*> out;
    for (const T* item : items)
        if (item) out.push_back(item);
    return out;
}
template <class T> std::vector<const T*> SourcePointers(const std::vector<std::unique_ptr<T>>& items) {
    std::vector<const T*> out;
    for (const auto& item : items)
        if (item) out.push_back(item.get());
    return out;
}

// Codes of a file older than 29 held their GIS values without field names:
// the i-th value belongs to the i-th field of the code's table.
void NameOldFieldValues(std::vector<std::unique_ptr<CCode>>& codes,
                        const std::vector<std::unique_ptr<CShapeRecordDesc>>& directory);
