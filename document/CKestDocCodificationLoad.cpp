// Choosing and loading the site's codification: the file, its library
// drawing and patterns, the code icons, the themes and the comments; and
// the reopening of the site when another codification is chosen.
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/StarterCodification.h"
#include "document/XAppServices.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChooseCodification = 53294;
constexpr std::uint32_t kReloadCodification = 33373;
constexpr std::uint32_t kDgnLibraryNeedsDgnMode = 33374;
constexpr std::uint32_t kDwgLibraryNeedsDwgMode = 33375;
constexpr std::uint32_t kDwgCannotBeRead = 59971;
constexpr int kReopenSiteCommand = 32915;
constexpr int kHintCodificationLoaded = 35;
constexpr unsigned int kYesNoQuestion = 4 | 32;
constexpr unsigned int kInformation = 64;

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The path with its extension replaced, the extension given with its dot.
std::string WithExtension(const std::string& path, const char* extension) {
    return fs::path(path).replace_extension(extension).string();
}

bool HasCodExtension(const std::string& path) {
    return platform::text::EqualsNoCase(fs::path(path).extension().string(), ".cod");
}

// The one drawing of that extension in the folder, any case; empty when
// there is none or more than one.
std::string SingleDrawing(const std::string& folder, const char* extension) {
    std::string found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (!platform::text::EqualsNoCase(entry.path().extension().string(), extension)) continue;
        if (!found.empty()) return {};
        found = entry.path().string();
    }
    return found;
}

} // namespace

std::vector<std::string> CKestDoc::GetThemeList() const {
    std::vector<std::string> themes;
    std::set<std::string> seen;
    for (const CCode* code : m_arrCodes.Items()) {
        if (!code) continue;
        std::size_t start = 0;
        const std::string& text = code->m_strTheme;
        while (start <= text.size()) {
            std::size_t bar = text.find('|', start);
            if (bar == std::string::npos) bar = text.size();
            std::string theme = text.substr(start, bar - start);
            if (!theme.empty() && seen.insert(theme).second) themes.push_back(std::move(theme));
            start = bar + 1;
        }
    }
    return themes;
}

void CKestDoc::UpdateThemeList() const {
    if (XAppServices* app = GetAppServices()) app->SetThemeList(GetThemeList());
}

void CKestDoc::SynchroniseAttributeDefaults() {
    for (CCode* code : m_arrCodes.Items())
        if (code) code->PruneAttributeDefaults();
}

namespace {

using namespace platform::drawing;

// The levels of a library's DGN prototype that the site's design file lacks
// by name: a prototype without elements brings none when it is merged into
// a design file that is there already, and the codes need them as layers.
void TakePrototypeLevels(CKestDoc& doc, const std::string& prototype) {
    if (!doc.m_pDgnDatabase) return;
    DgnDatabase& site = *doc.m_pDgnDatabase;
    try {
        const std::unique_ptr<DgnDatabase> read = DgnReader::Read(prototype);
        for (DgElementId id : read->Levels()) {
            const auto level = id.Open<DgLevelTableRecord>();
            if (!site.LevelByName(level->m_name).IsNull()) continue;
            // Its own number when free, else the first free one of a V7 file.
            std::uint32_t number = level->m_number;
            for (std::uint32_t n = 1; !site.LevelByNumber(number).IsNull() && n <= 63; ++n)
                number = n;
            if (!site.LevelByNumber(number).IsNull()) {
                std::fprintf(stderr, "kestrane: %s : plus de niveau libre pour %s\n", prototype.c_str(),
                             level->m_name.c_str());
                continue;
            }
            auto added =
                site.Open<DgLevelTableRecord>(site.AddLevel(number, level->m_name), DgOpenMode::ForWrite);
            added->m_color = level->m_color;
            added->m_style = level->m_style;
            added->m_weight = level->m_weight;
        }
    } catch (const DrawingError& e) {
        // ImportDwgDxf has told the user already.
        std::fprintf(stderr, "kestrane: %s : %s\n", prototype.c_str(), e.what());
    }
}

} // namespace

bool CKestDoc::LoadCodification(const char* name) {
    XAppServices* app = GetAppServices();
    const bool dwgMode = IsDwgMode();
    std::string folder = app ? app->GetLibraryFolder() : GetDefaultBibliothequesPath();
    std::string path;
    if (name) {
        path = (fs::path(folder) / (std::string(name) + ".cod")).string();
        // A site made with the starter library names it; the user's own
        // library of that name, when there is one, goes first.
        if (!IsFile(path) && platform::text::EqualsNoCase(name, kStarterCodificationName)) {
            const std::string starter = StarterCodificationPath(dwgMode);
            if (!starter.empty()) path = starter;
        }
    } else {
        if (app && app->IsSingleLibrary()) {
            const std::string drawing = SingleDrawing(folder, dwgMode ? ".dxf" : ".dgn");
            if (!drawing.empty() && IsFile(WithExtension(drawing, ".cod")))
                path = WithExtension(drawing, ".cod");
        }
        // Rather than a chooser with nothing to choose.
        if (path.empty() && !FolderHasCodification(folder)) path = StarterCodificationPath(dwgMode);
        if (path.empty()) {
            path = app ? app->ChooseCodification(GetString(kChooseCodification), folder) : std::string();
            if (path.empty()) return false;
        }
    }

    if (m_nCodificationState != 0) {
        if (app) app->SaveComments(m_strCodificationPath);
        if (ShowMessage(GetString(kReloadCodification), kYesNoQuestion) != kIdYes) return false;
        const std::string previous = m_strCodificationPath;
        m_strCodificationPath = path;
        SetModifiedFlag();
        if (!OnSaveDocument(GetPathName())) {
            // The site on disk still names the previous one.
            m_strCodificationPath = previous;
            return false;
        }
        if (app) app->SendFrameCommand(kReopenSiteCommand);
        return false;
    }

    const bool withLibrary = HasCodExtension(path);
    const bool dgnLibrary = withLibrary && IsFile(WithExtension(path, ".dgn"));
    if (withLibrary) {
        if (dwgMode && dgnLibrary) {
            ShowMessage(GetString(kDgnLibraryNeedsDgnMode), kInformation);
            return false;
        }
        if (!dwgMode && !dgnLibrary) {
            ShowMessage(GetString(kDwgLibraryNeedsDwgMode), kInformation);
            return false;
        }
    }
    if (!ReadCodificationFile(path)) return false;
    // Only a good read may cost the site its unused blocks.
    PurgeUnusedBlocks();
    m_nCodificationState = 1;
    m_nEchelle = m_nEchelleReference;

    if (withLibrary) {
        if (dgnLibrary) {
            ImportDwgDxf(WithExtension(path, ".dgn"));
            TakePrototypeLevels(*this, WithExtension(path, ".dgn"));
            if (IsFile(WithExtension(path, ".cel"))) ImportCellLibrary(WithExtension(path, ".cel"));
            // The layers of the levels taken, the blocks of the cells.
            RunDrawingUpdate();
            m_nCodificationState = 2;
            // A DGN design file keeps no text styles: those the codes name
            // are made, so that the codes draw their texts rather than stop.
            for (const CCode* code : m_arrCodes.Items())
                for (const std::string* style :
                     {&code->m_strStyleNumero, &code->m_strStyleAlti, &code->m_strStyleCommentaire})
                    if (!style->empty() && !FindStyle(*style)) MergeStyle(std::make_unique<XStyle>(*style));
        } else if (IsFile(WithExtension(path, ".dxf"))) {
            ImportDwgDxf(WithExtension(path, ".dxf"));
        } else if (IsFile(WithExtension(path, ".dwg"))) {
            ShowMessage(FillText(GetString(kDwgCannotBeRead), {WithExtension(path, ".dwg")}), kInformation);
        }
        LoadHatchPatterns(WithExtension(path, ".pat"));
    }
    m_strCodificationPath = path;
    SynchroniseAttributeDefaults();

    // Icons: the code's name in the folder named after the codification.
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        const fs::path icons = path.substr(0, dot);
        for (CCode* code : m_arrCodes.Items()) {
            if (!code || (code->m_nType != CCode::kPoint && code->m_nType != CCode::kAlignment)) continue;
            for (const char* extension : {".svg", ".bmp"}) {
                const fs::path icon = icons / (code->m_strCode + extension);
                if (IsFile(icon)) {
                    code->m_strIcon = icon.string();
                    break;
                }
            }
        }
    }
    m_nCodificationVersion = XCodeDocument::kCodificationVersion;
    if (app) app->SetThemeList(GetThemeList());
    NotifyViews(kHintCodificationLoaded);
    if (app) app->LoadComments(path);
    BuildFallbackCodes();
    RenumberCodes();
    SynchroniseAttributeDefaults();
    return true;
}

bool CKestDoc::LoadCodificationAtOpening() {
    if (m_strCodificationBase.empty()) return true;
    const std::string name = m_strCodificationBase;
    LoadCodification(name.c_str());
    while (m_nCodificationState == 0) {
        if (ShowMessage("La codification n'a pas été chargée voulez-vous en charger une autre?",
                        kYesNoQuestion) != kIdYes) {
            // What was read must not be saved over the whole site.
            DeleteContents();
            return false;
        }
        LoadCodification(nullptr);
    }
    return true;
}
