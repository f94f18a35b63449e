// The files of a codification and their upkeep: the names of its side files,
// cloning it by themes, renaming a code or a layer everywhere, and merging
// another library into it.
//
// The user's drawing is never made a prototype: a clone's prototype is built
// in a database of its own, and a merge rewrites the loaded prototype from
// itself and the other prototype's definitions, keeping a ".bak".
#include "codification/CCodificationFile.h"
#include "codification/CodeNames.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// These ids are looked up with GetString; several of the texts are templates that FillText
// completes with paths, names or counts.
constexpr std::uint32_t kNoTheme = 26090;
constexpr std::uint32_t kSameName = 26091;
constexpr std::uint32_t kBothPrototypes = 26093;
constexpr std::uint32_t kRenamed = 26106;
constexpr std::uint32_t kReplaceCode = 26140;
constexpr std::uint32_t kMergeHeader = 25267;
constexpr std::uint32_t kCodeAdded = 25268;
constexpr std::uint32_t kMergeDone = 25269;
constexpr std::uint32_t kCannotCreate = 53296;
constexpr std::uint32_t kChooseLibrary = 53294;
constexpr unsigned int kYesNoQuestion = 4 | 32;
constexpr int kIdYes = 6;

// A function-local static is built on first use, so registering hooks does not depend on the order
// in which source files are initialised. Both hooks may be empty, and calling an empty
// std::function throws, so callers test the one they want first.
CKestDoc::PaletteHooks& Hooks() {
    static CKestDoc::PaletteHooks hooks;
    return hooks;
}

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The path without its file name's extension; empty when it has none.
std::string BaseOf(const std::string& path) {
    // "lib/site.cod" gives "lib/site" and "lib/a.b.cod" gives "lib/a.b"; "lib/site" gives an empty
    // string, which callers take as "no side files".
    const fs::path p(path);
    if (!p.has_extension() || p.stem().empty()) return {};
    return (p.parent_path() / p.stem()).string();
}

// An empty file gives an empty string, while nullopt means that it could not be opened or read.
std::optional<std::string> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Copies through a temporary file renamed over the target; false when the
// source cannot be read or the target written (both then as they were).
bool CopyReplacing(const fs::path& from, const fs::path& to) {
    // The source is read whole before the target is touched, so a failed read cannot cost the
    // target its contents.
    std::optional<std::string> bytes = Slurp(from);
    return bytes && platform::WriteFileReplacing(to, *bytes);
}

// A file name pattern of the form "*.ext" (or "*" alone), as the merge uses.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (pattern.size() >= 2 && pattern[0] == '*') {
        // For "*.bmp" the tail is ".bmp", compared backwards from the end of the name, so
        // "OAK.BMP" matches. The size test must come first, since std::equal reads as many
        // characters of the name as the tail has.
        const std::string tail = pattern.substr(1);
        return name.size() >= tail.size() &&
               std::equal(tail.rbegin(), tail.rend(), name.rbegin(), [](char a, char b) {
                   // The cast matters for accented letters: a negative char passed to tolower is
                   // undefined behaviour.
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    }
    // Without a leading star the name must match exactly, case included.
    return name == pattern;
}

// True when a layer of the offset or of its sub-offsets took the new name.
bool RenameInOffset(CDeport& offset, const std::string& oldName, const std::string& newName) {
    bool changed = false;
    for (std::string* field : {&offset.m_strPlan, &offset.m_strPlanHachure})
        if (*field == oldName) {
            *field = newName;
            changed = true;
        }
    // The call stands before the assignment, not behind a test of "changed", so the remaining
    // sub-offsets are still visited after a first match.
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub && RenameInOffset(*sub, oldName, newName)) changed = true;
    return changed;
}

// Writes a DWG-style database as DXF 2000 through a temporary file; with a
// backup name the previous file is kept under it.
void WriteDxf(Database& db, const fs::path& path, const fs::path& backup = {}) {
    // The DXF text is complete in memory before the file is replaced, so an exception while
    // producing it leaves the file on disk alone.
    DxfWriteOptions options;
    options.version = DxfVersion::R2000;
    options.precision = 16;
    const std::string bytes = DxfWriter::WriteToString(db, options);
    platform::ReplaceFileContents(path, bytes, {}, [&] {
        std::error_code ec;
        // A first write has no previous file to keep. A clone passes no backup name; the merge
        // does.
        if (!backup.empty() && fs::exists(path, ec)) platform::KeepBackup(path, backup);
    });
}

// Given to Database::Insert as its entity filter, it refuses every entity, so that definitions
// alone are carried over.
const std::function<bool(const DbEntity&)> kNoEntity = [](const DbEntity&) { return false; };

} // namespace

// The hooks are shared by all documents of the process, and a later call replaces both of them
// together.
void XDocCodification::SetPaletteHooks(PaletteHooks hooks) {
    Hooks() = std::move(hooks);
}

// "lib/site.cod" gives "lib/site-", the start of the names to which a code name is added. Without
// a loaded codification, or when its path has no extension, the result is empty.
std::string CKestDoc::GetCodificationPathBase() const {
    if (m_nCodificationState == 0) return {};
    const std::string base = BaseOf(m_strCodificationPath);
    return base.empty() ? std::string() : base + "-";
}

std::string CKestDoc::ExtractCodeName(const std::string& path) const {
    if (m_nCodificationState == 0) return {};
    const std::string title = GetCodificationName();
    if (title.empty()) return {};
    // The last occurrence is taken because a folder may bear the same name. With the title "site",
    // "lib/site/site-TREE.bmp" is found at 9, the name starts at 9 + 4 + 1 = 14, and "TREE" is
    // left once the extension is cut.
    const std::size_t at = path.rfind(title);
    if (at == std::string::npos) return {};
    // The extra one skips the separator, whatever character it is; a path that ends with the title
    // or just after the separator has no code name.
    const std::size_t start = at + title.size() + 1;
    if (start >= path.size()) return {};
    std::string name = path.substr(start);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The path is a name to try, not a promise: the ".dgn" and ".dxf" forms are returned without
// checking that the file exists.
std::string CKestDoc::GetPrototypePath() const {
    if (m_nCodificationState == 0) return {};
    const std::string base = BaseOf(m_strCodificationPath);
    if (base.empty()) return {};
    if (!IsDwgMode()) return base + ".dgn";
    // A ".dwg" cannot be read here; a clone or a merge writes the ".dxf".
    return IsFile(base + ".dwg") ? base + ".dwg" : base + ".dxf";
}

std::unique_ptr<Database> CKestDoc::BuildClonePrototype(const std::vector<std::string>& themes) {
    // The catalogues are drawn in the drawing for a moment, taken into the
    // prototype with the drawing's definitions, then taken away again.
    std::vector<XEntity*> made;
    // Dimensions are recorded by ObjectId and the other catalogue entities by pointer, so both the
    // filter and the undo below have to handle two lists.
    std::vector<ObjectId> dimensions;
    // The document points at the two local vectors while the catalogues are drawn. This guard
    // clears those pointers on every way out, exceptions included; being declared after the
    // vectors, it is destroyed before them, so the document never holds a dangling pointer.
    struct Recording {
        CKestDoc& doc;
        ~Recording() {
            doc.m_pCatalogueEntities = nullptr;
            doc.m_pCatalogueDimensions = nullptr;
            doc.m_bCatalogueQuiet = false;
        }
    } recording{*this};
    m_pCatalogueEntities = &made;
    m_pCatalogueDimensions = &dimensions;
    m_bCatalogueQuiet = true;
    // Removes exactly what was recorded, so entities the user drew stay. It has to run on the
    // normal path and on the failing one, or the catalogues would remain in the drawing.
    auto undo = [&] {
        const std::set<const XEntity*> ours(made.begin(), made.end());
        RemoveEntities([&](const XEntity& e) { return ours.count(&e) != 0; });
        for (const ObjectId& id : dimensions)
            id.Open<DbEntity>(OpenMode::ForWrite)->Erase();
        UpdateAllViews(nullptr, 0);
    };
    auto prototype = std::make_unique<Database>();
    try {
        GenerateBlockCatalogue(themes);
        GenerateLineTypeCatalogue(themes);
        GenerateTextStyleCatalogue(themes);
        GenerateLayerCatalogue(themes);
        GenerateDimensionStyleCatalogue();
        // The filter sees database entities, so dimensions are recognised by their handle and the
        // others through the XEntity linked to the database object.
        std::set<Handle> kept;
        for (const ObjectId& id : dimensions)
            kept.insert(id.GetHandle());
        const std::set<const XEntity*> ours(made.begin(), made.end());
        // This must come before undo(), which takes away the very entities copied here.
        prototype->Insert(*m_pDwgDatabase, [&](const DbEntity& entity) {
            return kept.count(entity.GetHandle()) || ours.count(XEntity::FromDbObject(&entity));
        });
    } catch (...) {
        // The drawing is restored first, then the exception goes on to CloneCodification, which
        // tells the user.
        undo();
        throw;
    }
    undo();
    return prototype;
}

void CKestDoc::CloneCodification(const std::vector<std::string>& themes) {
    using kst::document::kIconError;
    using kst::document::kIconInformation;
    if (themes.empty()) {
        ShowMessage(GetString(kNoTheme), kIconInformation);
        return;
    }
    // "chosen" keeps the order in which codes are met, which is the order written; "taken" keeps a
    // code from being written twice.
    std::vector<const CCode*> chosen;
    std::set<const CCode*> taken;
    for (const CCode* code : m_arrCodes.Items()) {
        if (!code || taken.count(code)) continue;
        if (std::none_of(themes.begin(), themes.end(),
                         [&](const std::string& t) { return code->IsInTheme(t); }))
            continue;
        chosen.push_back(code);
        taken.insert(code);
        if (code->m_nType == CCode::kMacro) continue;
        // Codes associated with a chosen one come along even from outside the themes, as the clone
        // would otherwise name codes it does not hold: if A is in the theme and names B, both are
        // written. A name that FindCode does not know is skipped.
        for (const auto& associated : code->m_arrCodesAssocies) {
            const CCode* other = associated ? FindCode(associated->m_strCode) : nullptr;
            if (other && taken.insert(other).second) chosen.push_back(other);
        }
    }

    // A cancelled choice, or no chooser installed, ends the clone before anything is written.
    std::optional<std::string> target = m_askCodificationPath ? m_askCodificationPath("cod") : std::nullopt;
    if (!target || target->empty()) return;
    // Writing over the loaded codification would leave it with the chosen themes alone.
    if (*target == m_strCodificationPath) {
        ShowMessage(FillText(GetString(kSameName), {*target}), kIconInformation);
        return;
    }
    const std::string newBase = BaseOf(*target);
    const std::string oldBase = BaseOf(m_strCodificationPath);

    // The codes are passed as raw pointers to those the document owns, so none may be removed
    // before WriteCodification returns. Only the codes are filtered by theme; styles, directory,
    // variables and rules go over whole.
    CCodificationSource source;
    source.m_nEchelleReference = static_cast<std::int16_t>(m_nEchelleReference);
    source.m_arrStyles = SourcePointers(m_arrStylesAttribut.Items());
    source.m_arrCodes = chosen;
    source.m_arrDirectory = SourcePointers(m_shapeDirectory.m_arrRecords);
    source.m_arrVariables = SourcePointers(m_arrVariablesGlobales);
    source.m_arrRules = SourcePointers(m_arrShapeRules.Items());
    // A failed archive holds back the prototype and the icons, but not the side files at the end.
    bool written = true;
    try {
        platform::ReplaceFileContents(*target, WriteCodification(source));
    } catch (const std::exception&) {
        ShowMessage(FillText(GetString(kCannotCreate), {*target}), kIconError);
        written = false;
    }

    if (written && !newBase.empty()) {
        if (IsDwgMode() && m_pDwgDatabase) {
            // The prototype is made apart: the user's drawing keeps every
            // entity. It holds the drawing's definitions, none of its entities.
            const std::string prototype = newBase + ".dxf";
            // A prototype that cannot be made is reported and the clone goes on with its icons.
            try {
                WriteDxf(*BuildClonePrototype(themes), prototype);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kestrane: %s: %s\n", prototype.c_str(), e.what());
                ShowMessage(FillText(GetString(kCannotCreate), {prototype}), kIconError);
            }
        }
        if (!oldBase.empty()) {
            std::error_code ec;
            const fs::path from(oldBase), to(newBase);
            // Folder errors are not raised here; the copies into a folder that could not be made
            // simply fail one by one.
            fs::create_directories(to / "icon48", ec);
            fs::create_directories(to / "icon115x95", ec);
            for (const CCode* code : chosen) {
                // A name that is no plain file name never reaches the file system.
                if (!IsValidCodeName(code->m_strCode)) {
                    PrintReportText(0, "Icône du code " + code->m_strCode +
                                           " non copiée: nom de fichier invalide\n");
                    continue;
                }
                // Up to four files go over for a code: a ".bmp" and a ".svg" from each of the two
                // folders, whichever exist.
                for (const char* folder : {"icon48", "icon115x95"})
                    for (const char* extension : {".bmp", ".svg"}) {
                        const fs::path icon = from / folder / (code->m_strCode + extension);
                        if (IsFile(icon)) CopyReplacing(icon, to / folder / icon.filename());
                    }
            }
            if (Hooks().ownIcons)
                for (const std::string& name : Hooks().ownIcons(m_strCodificationPath)) {
                    // filename() drops any folders, so "../x/oak.bmp" becomes "oak.bmp" and the
                    // copy stays inside icon48. "." and ".." pass through filename() unchanged,
                    // hence the test that follows.
                    const fs::path file = fs::path(name).filename();
                    if (file.empty() || file == "." || file == "..") continue;
                    const fs::path icon = from / "icon48" / file;
                    if (IsFile(icon)) CopyReplacing(icon, to / "icon48" / file);
                }
        }
    }

    // The side files, even when the archive could not be written; a copy
    // the target has already stays as it is.
    if (!newBase.empty() && !oldBase.empty())
        for (const char* extension : {".ini", ".pat", ".cmt"}) {
            const fs::path from = oldBase + extension, to = newBase + extension;
            std::error_code ec;
            if (IsFile(from) && !fs::exists(to, ec)) CopyReplacing(from, to);
        }
}

// Each code is examined twice over: for its references to the old name, then for being the renamed
// code itself. Placed objects keep the code's name as text, so they are renamed in a pass of their
// own.
void CKestDoc::RenameCode(const std::string& oldName, const std::string& newName) {
    // "codes" counts associations as well as codes: one code named in the associations of two
    // others gives 3.
    int codes = 0, icons = 0;
    const std::string base = BaseOf(m_strCodificationPath);
    // Icons are renamed only between plain file names.
    const bool iconsSafe = IsValidCodeName(oldName) && IsValidCodeName(newName);
    for (CCode* code : m_arrCodes.Items()) {
        if (!code) continue;
        for (const auto& associated : code->m_arrCodesAssocies)
            if (associated && associated->m_strCode == oldName) {
                associated->m_strCode = newName;
                ++codes;
            }
        if (code->m_strCodeAssocie == oldName) code->m_strCodeAssocie = newName;
        // This test comes after the associations, because a code that keeps its name may still
        // refer to the renamed one.
        if (code->m_strCode != oldName) continue;
        code->m_strCode = newName;
        ++codes;
        // Without a base path there are no icon folders, but the rename in memory has already been
        // done.
        if (base.empty()) continue;
        if (!iconsSafe) {
            PrintReportText(0, "Icônes du code " + oldName + " non renommées: nom de fichier invalide\n");
            continue;
        }
        // Icons are looked for in the codification's own folder too, not just in the two sized
        // ones.
        for (const fs::path& folder :
             {fs::path(base), fs::path(base) / "icon48", fs::path(base) / "icon115x95"})
            for (const char* extension : {".bmp", ".svg"}) {
                const fs::path from = folder / (oldName + extension);
                if (!IsFile(from)) continue;
                const fs::path to = folder / (newName + extension);
                if (platform::ReplaceFile(from, to)) {
                    ++icons;
                    // The code's icon path follows only when it named the very file just moved; an
                    // icon chosen elsewhere is left alone.
                    if (code->m_strIcon == from.string()) code->m_strIcon = to.string();
                }
            }
    }
    // The kind is compared before the dynamic_cast, which spares the cast for the other entities.
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->m_nKind == XCode::kKind)
            if (auto* object = dynamic_cast<XCode*>(e); object && object->m_strCodeName == oldName)
                object->m_strCodeName = newName;
    if (codes > 0) {
        SetModifiedFlag();
        m_bCodificationModified = true;
    }
    ShowStatusMessage(FillText(GetString(kRenamed), {std::to_string(codes), std::to_string(icons)}));
}

// Works in two stages: the layer names held by the codes, then the layer itself in the document
// and its database. The first stage stands even when the second is given up.
void CKestDoc::RenameLayer(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    auto rename = [&](std::string& field) {
        if (field == oldName) {
            field = newName;
            changed = true;
        }
    };
    for (CCode* code : m_arrCodes.Items()) {
        if (!code) continue;
        for (std::string* field :
             {&code->m_strPlanPoint, &code->m_strPlanNumero, &code->m_strPlanAlti,
              &code->m_strPlanCommentaire, &code->m_strPlanAttribut, &code->m_strPlanRepere})
            rename(*field);
        for (const auto& associated : code->m_arrCodesAssocies)
            if (associated) {
                rename(associated->m_strPlan);
                rename(associated->m_strPlanRepere);
            }
        for (const auto& offset : code->m_lstDeports)
            if (offset && RenameInOffset(*offset, oldName, newName)) changed = true;
    }
    if (changed) m_bCodificationModified = true;

    XLayer* layer = FindLayer(oldName);
    // With no layer of the old name there is nothing to rename, and an existing layer of the new
    // name is not merged with it; the codes then simply point at that one.
    if (!layer || FindLayer(newName)) return;
    layer->m_strName = newName;
    if (IsDwgMode() && m_pDwgDatabase) {
        // The database has its own layer record, still under the old name at this point, although
        // the document's layer has been renamed.
        const ObjectId id = m_pDwgDatabase->LayerId(oldName);
        if (!id.IsNull()) {
            try {
                m_pDwgDatabase->Open<SymbolTableRecord>(id, OpenMode::ForWrite)->SetName(newName);
            } catch (const DrawingError& e) {
                std::fprintf(stderr, "kestrane: layer %s: %s\n", oldName.c_str(), e.what());
            }
        }
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0);
}

// Looks at the folder itself, not its subfolders, and leaves a file the destination already has.
void CKestDoc::CopyMissingFiles(const std::string& source, const std::string& pattern,
                                const std::string& destination) {
    std::error_code ec;
    if (source.empty() || !fs::is_directory(source, ec)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        const std::string name = entry.path().filename().string();
        if (!MatchesPattern(name, pattern) || destination.empty()) continue;
        // Made only once a file matches, so that a source with nothing to copy leaves no empty
        // folder behind.
        fs::create_directories(destination, fileEc);
        const fs::path to = fs::path(destination) / name;
        if (!fs::exists(to, fileEc)) CopyReplacing(entry.path(), to);
    }
}

// Returns 1 once the merge has run, even if no code was added, and 0 when the choice is cancelled
// or the file cannot be read. A given name is sought in the library folder; an empty one opens the
// chooser.
int CKestDoc::OpenCodificationWithPreview(const std::string& name) {
    using kst::document::kIconInformation;
    XAppServices* app = GetAppServices();
    const std::string folder = app ? app->GetLibraryFolder() : std::string();
    std::string other;
    if (!name.empty()) {
        other = (fs::path(folder) / (name + ".cod")).string();
    } else {
        other = app ? app->ChooseCodification(GetString(kChooseLibrary), folder) : std::string();
        if (other.empty()) return 0;
    }
    PrintReportText(0, FillText(GetString(kMergeHeader), {m_strCodificationPath, other}));

    std::optional<std::string> bytes = IsFile(other) ? Slurp(other) : std::nullopt;
    if (!bytes) {
        ShowMessage(FillText(GetString(53295), {other}), kst::document::kIconError);
        return 0;
    }
    // The other library is parsed into this holder first; its styles, variables and codes join the
    // document only after a complete read.
    CCodificationContents read;
    switch (ReadCodification(std::move(*bytes), *this, read)) {
    case CodificationReadResult::Read:
        break;
    case CodificationReadResult::UnknownVersion:
        ShowMessage(GetString(33376), kst::document::kIconError);
        return 0;
    case CodificationReadResult::Damaged:
        ShowMessage(FillText(GetString(59970), {other}), kst::document::kIconError);
        return 0;
    }
    // The other library's styles and variables join; those of the loaded
    // codification keep their definitions.
    for (auto& style : read.m_arrStyles)
        if (style && !FindCodeStyle(style->m_strName)) m_arrStylesAttribut.Add(std::move(style));
    if (read.HasVariables()) MergeGlobalVariables(read.m_arrVariables, false, false);
    MergeShapeTables(read.m_arrDirectory);

    int added = 0;
    for (auto& code : read.m_arrCodes) {
        if (!code) continue;
        // A code present in both libraries is replaced only if the user agrees; any other answer
        // keeps the loaded one and goes on to the next.
        if (const CCode* existing = FindCode(code->m_strCode)) {
            if (ShowMessage(
                    FillText(GetString(kReplaceCode), {existing->m_strCode, existing->m_strDescription}),
                    kYesNoQuestion) != kIdYes)
                continue;
            // This refers into the existing code, so it may be used only until RemoveAt below.
            const std::string& wanted = existing->m_strCode;
            auto sameName = [&](const CCode* c) {
                return c && c->m_strCode.size() == wanted.size() &&
                       std::equal(wanted.begin(), wanted.end(), c->m_strCode.begin(), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) ==
                                  std::tolower(static_cast<unsigned char>(b));
                       });
            };
            // FindCode gives a pointer but RemoveAt needs an index, hence this second search by
            // name, ignoring case.
            const std::vector<CCode*> items = m_arrCodes.Items();
            const auto it = std::find_if(items.begin(), items.end(), sameName);
            if (it != items.end()) {
                // The open code must be forgotten before its removal, or the pointer would outlive
                // it.
                if (m_pCurrentOpenCode == *it) m_pCurrentOpenCode = nullptr;
                m_arrCodes.RemoveAt(it - items.begin());
            }
        }
        // Keeps codes of one type together: with types 1, 1, 2 and a new code of type 1, "last" is
        // 1 and the code goes in at index 2, giving 1, 1, 1, 2. When the type is new, "last" stays
        // -1 and the code goes at the end.
        std::ptrdiff_t last = -1;
        for (std::ptrdiff_t i = m_arrCodes.GetCount() - 1; i >= 0; --i)
            if (m_arrCodes[i] && m_arrCodes[i]->m_nType == code->m_nType) {
                last = i;
                break;
            }
        // Reported before the insertion, because std::move leaves "code" empty.
        PrintReportText(0, FillText(GetString(kCodeAdded), {code->m_strCode, code->m_strDescription}));
        if (last >= 0)
            m_arrCodes.InsertAt(last + 1, std::move(code));
        else
            m_arrCodes.Add(std::move(code));
        ++added;
        SetModifiedFlag();
        m_bCodificationModified = true;
    }

    const std::string loadedBase = BaseOf(m_strCodificationPath);
    const std::string otherBase = BaseOf(other);
    if (IsDwgMode()) {
        const std::string loadedPrototype = loadedBase.empty() ? std::string() : loadedBase + ".dxf";
        const std::string otherPrototype = otherBase.empty() ? std::string() : otherBase + ".dxf";
        // Both prototypes are needed: one to take from and one to write to. If either is missing
        // the user is told, and the codes already merged remain.
        if (loadedPrototype.empty() || otherPrototype.empty() || !IsFile(loadedPrototype) ||
            !IsFile(otherPrototype)) {
            ShowMessage(FillText(GetString(kBothPrototypes), {loadedPrototype, otherPrototype}),
                        kIconInformation);
        } else {
            // The definitions of the other prototype, never its entities, join
            // the drawing and the loaded prototype; the survey drawing is never
            // written over the prototype.
            try {
                // Both files are read before anything is written, so one that cannot be read
                // leaves the loaded prototype and the drawing as they were.
                std::unique_ptr<Database> definitions = DxfReader::Read(otherPrototype);
                std::unique_ptr<Database> prototype = DxfReader::Read(loadedPrototype);
                prototype->Insert(*definitions, kNoEntity);
                WriteDxf(*prototype, loadedPrototype, kst::document::DrawingBackupName(loadedPrototype));
                if (m_pDwgDatabase) {
                    // The drawing takes the definitions straight from the other prototype, and the
                    // update then brings the document in line with its database.
                    m_pDwgDatabase->Insert(*definitions, kNoEntity);
                    RunDrawingUpdate();
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kestrane: %s: %s\n", otherPrototype.c_str(), e.what());
                kst::document::ShowDrawingReadFailure(otherPrototype, e.what());
            }
        }
    }

    if (Hooks().merge && !m_strCodificationPath.empty()) Hooks().merge(other, m_strCodificationPath);

    // The empty folder name stands for the codification's own folder. Icons the loaded
    // codification already has win over those of the other library.
    if (!loadedBase.empty() && !otherBase.empty())
        for (const char* folder : {"", "icon48", "icon115x95"})
            for (const char* pattern : {"*.bmp", "*.svg"})
                CopyMissingFiles((fs::path(otherBase) / folder).string(), pattern,
                                 (fs::path(loadedBase) / folder).string());

    // The merged codes may bring new themes, so the list is rebuilt from all codes.
    if (app) app->SetThemeList(GetThemeList());
    ShowMessage(FillText(GetString(kMergeDone), {std::to_string(added)}), kIconInformation);
    return 1;
}
