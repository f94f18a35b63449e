// The codification file of the document: reading it whole before anything
// changes, writing it through a temporary file, its ".sav" backup and the
// text export of its codes.
#include "codification/CCodificationFile.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/ShapeTableEdits.h"
#include "document/XAppServices.h"
#include "entities/XShape.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace {

// Moves the codification between the document and its file, and keeps shape tables and code order
// in step with it. Reading parses the whole file into a separate object and changes the document
// only when that succeeds; writing builds all the bytes in memory before the target is replaced.
// SaveCodification updates the path, title and modified flag only after a successful write. The
// shape methods carry a change of a table's fields through to the codes and to the records of the
// entities.
constexpr std::uint32_t kCannotOpen = 53295;
constexpr std::uint32_t kCannotCreate = 53296;
constexpr std::uint32_t kUnknownCodification = 33376;
constexpr std::uint32_t kDamagedCodification = 59970;

// Returns nothing when the path is not a regular file or cannot be read. An empty file is not a
// failure here: it gives an empty string, which is left for ReadCodification to judge.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

bool CKestDoc::ReadCodificationFile(const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        ShowMessage(FillText(GetString(kCannotOpen), {path}), kst::document::kIconError);
        return false;
    }
    CCodificationContents read;
    switch (ReadCodification(std::move(*bytes), *this, read)) {
    case CodificationReadResult::Read:
        break;
    case CodificationReadResult::UnknownVersion:
        ShowMessage(GetString(kUnknownCodification), kst::document::kIconError);
        return false;
    case CodificationReadResult::Damaged:
        ShowMessage(FillText(GetString(kDamagedCodification), {path}), kst::document::kIconError);
        return false;
    }

    // From here on the document changes. Styles, directory, variables and rules are touched only
    // if the file has them, whereas the codes are always replaced.
    m_nEchelleReference = read.m_nEchelleReference;
    if (read.HasStyles())
        for (auto it = read.m_arrStyles.rbegin(); it != read.m_arrStyles.rend(); ++it) {
            // Walking backwards lets the first of two styles with one name win: for A1, B, A2 the
            // last is added first, then taken out when A1 arrives. Document styles with other
            // names stay.
            const std::string& name = (*it)->m_strName;
            m_arrStylesAttribut.TakeIf([&](const CStyleAttribut& s) { return s.m_strName == name; });
            m_arrStylesAttribut.Add(std::move(*it));
        }
    // The old codes are destroyed here, so pointers and indexes obtained from the list earlier are
    // no longer valid.
    DeleteCodes();
    for (auto& code : read.m_arrCodes)
        m_arrCodes.Add(std::move(code));
    if (read.HasDirectory()) {
        // The codification's tables come first; a table only the site kept
        // (read with it before its codification) stays.
        std::vector<std::unique_ptr<CShapeRecordDesc>> kept = std::move(m_shapeDirectory.m_arrRecords);
        m_shapeDirectory.m_arrRecords = std::move(read.m_arrDirectory);
        m_shapeDirectory.MergeTables(kept);
    }
    // With both flags false, a variable the document already has keeps its definition and value,
    // and only new names are added.
    if (read.HasVariables()) MergeGlobalVariables(read.m_arrVariables, false, false);
    if (read.HasRules()) m_arrShapeRules.Assign(std::move(read.m_arrRules));
    return true;
}

// The source object is filled with pointers to the document's own items, so the document must not
// change until the bytes are built. Any standard exception while replacing the file becomes a
// message and false.
bool CKestDoc::WriteCodificationFile(const std::string& path, const std::string& backup) {
    CCodificationSource source;
    source.m_nEchelleReference = static_cast<std::int16_t>(m_nEchelleReference);
    source.m_arrStyles = SourcePointers(m_arrStylesAttribut.Items());
    source.m_arrCodes = SourcePointers(m_arrCodes.Items());
    source.m_arrDirectory = SourcePointers(m_shapeDirectory.m_arrRecords);
    source.m_arrVariables = SourcePointers(m_arrVariablesGlobales);
    source.m_arrRules = SourcePointers(m_arrShapeRules.Items());
    const std::string bytes = WriteCodification(source);
    try {
        platform::ReplaceFileContents(path, bytes, {}, [&] {
            std::error_code ec;
            // A backup is made only if a name was given and there is an earlier file to keep.
            if (!backup.empty() && std::filesystem::exists(path, ec)) platform::KeepBackup(path, backup);
        });
    } catch (const std::exception&) {
        ShowMessage(FillText(GetString(kCannotCreate), {path}), kst::document::kIconError);
        return false;
    }
    return true;
}

bool CKestDoc::SaveCodification(bool askName) {
    std::string target = m_strCodificationPath;
    std::string backup;
    // A name chosen by the user is written without a backup; the header option applies only to
    // saving under the present path. No chooser, a cancelled choice or an empty path ends the save
    // with nothing changed.
    if (askName) {
        std::optional<std::string> chosen =
            m_askCodificationPath ? m_askCodificationPath("cod") : std::nullopt;
        if (!chosen || chosen->empty()) return false;
        target = *chosen;
    } else if (m_header.m_bBackup) {
        backup = BackupName(target);
    }
    if (target.empty()) return false;
    if (!WriteCodificationFile(target, backup)) return false;
    // Reached only after the file is written, so a failed save keeps the old path and leaves the
    // modified flag as it was.
    m_strCodificationPath = target;
    if (XAppServices* app = GetAppServices()) app->UpdateFrameTitle(*this);
    m_bCodificationModified = false;
    RenumberCodes();
    return true;
}

bool CKestDoc::ExportCodificationText() {
    std::optional<std::string> chosen = m_askCodificationPath ? m_askCodificationPath("txt") : std::nullopt;
    if (!chosen || chosen->empty()) return false;
    return ExportCodificationText(*chosen);
}

bool CKestDoc::ExportCodificationText(const std::string& path) {
    std::string text;
    // One pass for each type groups the lines as points, symbols, then alignments, each in list
    // order. Codes of another type are left out.
    for (std::int16_t kind : {CCode::kPoint, CCode::kSymbol, CCode::kAlignment})
        for (const CCode* code : m_arrCodes.Items())
            if (code && code->m_nType == kind) {
                std::string line;
                code->FormatExportLine(line);
                text += line;
                text += "\n";
            }
    try {
        platform::ReplaceFileContents(path, platform::text::ToCp1252(text));
    } catch (const std::exception&) {
        ShowMessage(FillText(GetString(kCannotCreate), {path}), kst::document::kIconError);
        return false;
    }
    return true;
}

void CKestDoc::MergeShapeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables) {
    m_shapeDirectory.MergeTables(tables);
}

namespace {

// Gives the part before the first colon: "NAME:5" becomes "NAME". An entry without a colon, or
// starting with one, is returned whole.
std::string_view ShapeEntryName(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    return colon == std::string_view::npos || colon == 0 ? entry : entry.substr(0, colon);
}

} // namespace

// Rebuilds the field list of each code tied to the table, in the table's field order. Entries of
// known fields are kept whole, with the text after the colon; new fields get the table's default,
// and fields gone from the table disappear.
void CKestDoc::SyncCodeFieldLists(const CShapeRecordDesc& table) {
    bool changed = false;
    for (CCode* code : m_arrCodes.Items()) {
        if (!code || code->m_strTable != table.m_strName) continue;
        const std::vector<std::string> old = std::move(code->m_arrChamps);
        code->m_arrChamps.clear();
        // Compared before the rebuild, since a removed field shows only in the count; an added one
        // is noticed below.
        changed = changed || old.size() != table.m_arrAttributes.size();
        for (const auto& field : table.m_arrAttributes) {
            if (!field) continue;
            const auto found = std::find_if(old.begin(), old.end(), [&](const std::string& entry) {
                return ShapeEntryName(entry) == field->m_strName;
            });
            if (found != old.end()) {
                code->m_arrChamps.push_back(*found);
            } else {
                code->m_arrChamps.push_back(field->m_strName + ":" + field->m_strDefault);
                changed = true;
            }
        }
    }
    if (changed) {
        SetModifiedFlag(true);
        m_bCodificationModified = true;
    }
}

// Appends without clearing the list and returns only the number added by this call.
int CKestDoc::CollectCodeObjectsOfTable(std::vector<XEntity*>& list, const std::string& tableName) const {
    int added = 0;
    for (XEntity* entity : GetEntityList().Items())
        if (entity && entity->m_nKind == XCode::kKind && ShapeRecordOfTable(entity, tableName)) {
            list.push_back(entity);
            ++added;
        }
    return added;
}

std::size_t CKestDoc::InsertShapeField(CShapeRecordDesc& table, std::ptrdiff_t index,
                                       std::unique_ptr<CShapeAttributeDesc> field) {
    const CShapeAttributeDesc* desc = field.get();
    // The table may settle on another position than the one asked for, so the returned one is used
    // for the records. Each record of the table gets its value at that same place, which keeps
    // values and fields aligned.
    const std::size_t at = table.InsertField(index, std::move(field));
    for (XEntity* entity : GetEntityList().Items())
        if (CShapeRecord* record = ShapeRecordOfTable(entity, table.m_strName)) record->InsertValue(at, desc);
    SetModifiedFlag(true);
    return at;
}

// A null entry uses up a number as well, so each code's order equals its index in the list.
void CKestDoc::RenumberCodes() {
    std::int32_t order = 0;
    for (CCode* code : m_arrCodes.Items())
        if (code)
            code->m_nOrdre = order++;
        else
            ++order;
}

void CKestDoc::SortCodesByOrder() {
    std::vector<std::unique_ptr<CCode>> codes;
    // Taking the codes from the front preserves their sequence, which the stable sort then keeps
    // for equal orders. Null entries sort as order 0.
    while (!m_arrCodes.IsEmpty())
        codes.push_back(m_arrCodes.RemoveAt(0));
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
        const std::int32_t oa = a ? a->m_nOrdre : 0, ob = b ? b->m_nOrdre : 0;
        return oa < ob;
    });
    m_arrCodes.Assign(std::move(codes));
}
