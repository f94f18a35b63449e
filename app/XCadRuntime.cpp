#include "app/XCadRuntime.h"

#include "app/CKestApp.h"
#include "building/sketch/ExContrainte.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/XDbStation.h"
#include "compute/XDgStation.h"
#include "gis/cadastre/CContour.h"
#include "entities/OdDbXGripPointsPE.h"
#include "fieldbook/XDbVisee.h"
#include "fieldbook/XDgVisee.h"
#include "media/multimedia/XDbMultimedia.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "surfaces/profiles/XProfil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace {

std::set<std::string>& DatabaseClasses() {
    static std::set<std::string> classes;
    return classes;
}

std::string ProfileText(const std::string& section, const std::string& entry, const std::string& def) {
    std::string value;
    ReadKeyString(CKestApp::ProfilePath(section, entry), value, 1024, def);
    return value;
}

std::int32_t ProfileInt(const std::string& section, const std::string& entry, std::int32_t def) {
    std::string value;
    if (!ReadKeyString(CKestApp::ProfilePath(section, entry), value, 64, "") || value.empty()) return def;
    return static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

enum class VarKind { Boolean, Integer, List, Path, Text };
struct DgnVariable {
    const char* name;
    VarKind kind;
    std::int32_t def;
};

constexpr DgnVariable kDgnVariables[] = {
    {"DG_EXACT_EXTENTS", VarKind::Boolean, 0},
    {"DG_ACTIVELEVELALWAYSVISIBLE", VarKind::Boolean, 0},
    {"DG_PROCESSTAGASSOC", VarKind::Boolean, 1},
    {"DG_PROCESSDIMASSOC", VarKind::Boolean, 1},
    {"DG_PROCESSMLINEASSOC", VarKind::Boolean, 1},
    {"MS_3DOBJ_WF_ISOLINES", VarKind::Boolean, 0},
    {"TG_USE_XREFCTBL", VarKind::Boolean, 1},
    {"TG_REMAP_CLRIDX", VarKind::Boolean, 1},
    {"MS_SYMBRSRC", VarKind::List, 0},
    {"MS_PATTERN", VarKind::List, 0},
    {"MS_BUMP", VarKind::List, 0},
    {"MS_FONTPATH", VarKind::List, 0},
    {"MS_MATERIAL", VarKind::List, 0},
    {"MS_MATPALETTE", VarKind::List, 0},
    {"MS_MTBL", VarKind::List, 0},
    {"TG_NURBS_GRID", VarKind::Integer, 10},
    {"DG_GRIPSIZE", VarKind::Integer, 5},
    {"DG_GRIPOBJLIMIT", VarKind::Integer, 100},
    {"DG_GRIPCOLOR", VarKind::Integer, 119},
    {"DG_GRIPHOVER", VarKind::Integer, 4},
    {"DG_GRIPHOT", VarKind::Integer, 2},
    {"MS_RSRC", VarKind::Path, 0},
    {"MS_PENTABLE", VarKind::Path, 0},
    {"MS_DEFCTBL", VarKind::Path, 0},
    {"FAST_FONT", VarKind::Text, 0},
};

// A contour line, and the outlines of the code objects and profiles, are
// made again by the program from their own data: a grip would be undone.
bool RegeneratedOutline(const XEntity& mirrored) {
    if (dynamic_cast<const CContour*>(&mirrored)) return true;
    const XEntity* parent = mirrored.m_pParent;
    return dynamic_cast<const XAlignement*>(parent) || dynamic_cast<const XSymbole*>(parent) ||
           dynamic_cast<const XCodePoint*>(parent) || dynamic_cast<const XProfil*>(parent);
}

void RegisterGripPoints() {
    RegisterGripPointsExtensions(&RegeneratedOutline);
}

} // namespace

std::vector<std::string> SplitToStringArray(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(';', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) pieces.emplace_back(platform::text::Trim(piece));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

XCadRuntime::XCadRuntime(bool dwgMode) : m_bDwgMode(dwgMode) {}

XCadRuntime::~XCadRuntime() {
    if (m_bStarted) Stop();
}

std::vector<XRuntimeClass> XCadRuntime::ClassesOf(bool dwgMode) {
    // The constraint-network classes come first in both modes, then the
    // observation, station and multimedia classes of the mode, and in the
    // DWG mode the program's own grips of circles and polylines. A class
    // without functions is not built yet and is skipped.
    const XRuntimeClass constraint{"ExContrainte", &ExContrainte::RegisterClass,
                                   &ExContrainte::UnregisterClass};
    const XRuntimeClass vertex{"ExSommetReseau", &ExSommetReseau::RegisterClass,
                               &ExSommetReseau::UnregisterClass};
    if (dwgMode)
        return {constraint,
                vertex,
                {"XDbVisee", &XDbVisee::RegisterClass, &XDbVisee::UnregisterClass},
                {"XDbStation", &XDbStation::RegisterClass, &XDbStation::UnregisterClass},
                {"XDbMultimedia", &XDbMultimedia::RegisterClass, &XDbMultimedia::UnregisterClass},
                {"OdDbXGripPointsPE", &RegisterGripPoints, &UnregisterGripPointsExtensions}};
    return {constraint,
            vertex,
            {"XDgVisee", &XDgVisee::RegisterClass, &XDgVisee::UnregisterClass},
            {"XDgStation", &XDgStation::RegisterClass, &XDgStation::UnregisterClass},
            {"XDgMultimedia", &XDgMultimedia::RegisterClass, &XDgMultimedia::UnregisterClass}};
}

void XCadRuntime::RegisterDatabaseClass(const std::string& name) {
    if (!DatabaseClasses().insert(name).second)
        throw XCadError(kCadErrorAlreadyRegistered, name + " is registered already");
}

void XCadRuntime::UnregisterDatabaseClass(const std::string& name) {
    if (DatabaseClasses().erase(name) == 0)
        throw XCadError(kCadErrorNotRegistered, name + " is not registered");
}

bool XCadRuntime::IsDatabaseClassRegistered(const std::string& name) {
    return DatabaseClasses().count(name) != 0;
}

void XCadRuntime::ReadDwgOptions(CKestApp& app) {
    app.m_bDiscardBackFaces = ProfileInt("options", "Discard Back Faces", 1);
    app.m_bDoubleBuffer = 1;
    app.m_bBlocksCache = ProfileInt("options", "Enable Blocks Cache", 0);
    app.m_bPrintViaBitmap = ProfileInt("options", "Print/Preview via bitmap device", 1);
    app.m_bUseGsModel = ProfileInt("options", "UseGsModel", 1);
    app.m_bSoftwareHlr = ProfileInt("options", "Enable Software HLR", 0);
    app.m_nBackgroundColour = ProfileInt("format", "Background colour", 0);
}

void XCadRuntime::ReadDgnOptions(CKestApp& app) {
    app.m_nBackgroundColour = ProfileInt("format", "Background colour", 0);
    for (const DgnVariable& v : kDgnVariables) {
        switch (v.kind) {
        case VarKind::Boolean:
            m_dgnNumbers[v.name] = ProfileInt("RegVars", v.name, v.def) != 0 ? 1 : 0;
            break;
        case VarKind::Integer:
            m_dgnNumbers[v.name] = ProfileInt("RegVars", v.name, v.def);
            break;
        case VarKind::List:
            // An empty entry leaves the back-end's own value.
            if (std::string text = ProfileText("RegVars", v.name, ""); !text.empty())
                m_dgnLists[v.name] = SplitToStringArray(text);
            break;
        case VarKind::Path:
        case VarKind::Text:
            if (std::string text = ProfileText("RegVars", v.name, ""); !text.empty())
                m_dgnTexts[v.name] = text;
            break;
        }
    }
    m_bMtLoading = ProfileInt("options", "UseMTLoading", 1) != 0;
    m_bMtRendering = ProfileInt("options", "UseMTRendering", 0) != 0;
    app.m_bUseGsModel = ProfileInt("options", "UseGsModel", 1);
    app.m_bBlocksCache = ProfileInt("options", "UseGsBlockCache", 0);
}

void XCadRuntime::Start(CKestApp& app) {
    if (m_bDwgMode)
        ReadDwgOptions(app);
    else
        ReadDgnOptions(app);
    app.LoadRecentFromProfile(ProfileText("options", "recent GS", "VuvIvovavU.txv"),
                              ProfileText("options", "Recent Command", ""));
    m_bTextFill = app.m_options.m_bRemplissageTtf != 0;
    m_bStarted = true;

    m_strDatabaseClass = m_bDwgMode ? "OdDbDatabaseDoc" : "OdDgDatabaseDoc";
    RegisterDatabaseClass(m_strDatabaseClass);
    if (m_bDwgMode) {
        m_commands.AddCommand(&m_cmdView);
        m_commands.AddCommand(&m_cmdPageSetup);
        m_commands.AddCommand(&m_cmdSelect);
        m_commands.AddCommand(&m_cmdErase);
        m_commands.AddCommand(&m_cmdForceErase);
        m_bCommandsAdded = true;
    }
    m_classes = ClassesOf(m_bDwgMode);
    for (const XRuntimeClass& c : m_classes) {
        if (!c.registerClass) continue;
        c.registerClass();
        m_registered.push_back(c.name);
    }
}

std::string XCadRuntime::Stop() {
    if (!m_bStarted) return {};
    m_bStarted = false;
    std::string error;
    try {
        for (auto it = m_classes.rbegin(); it != m_classes.rend(); ++it)
            if (std::find(m_registered.begin(), m_registered.end(), it->name) != m_registered.end()) {
                it->unregisterClass();
                std::erase(m_registered, it->name);
            }
        if (m_bCommandsAdded) {
            m_commands.RemoveCommand("SELECT");
            m_commands.RemoveCommand("VIEW");
            m_commands.RemoveCommand("PageSetup");
            m_commands.RemoveCommand("ERASE");
            m_commands.RemoveCommand("FORCEERASE");
            m_bCommandsAdded = false;
        }
        if (!m_strDatabaseClass.empty()) {
            UnregisterDatabaseClass(m_strDatabaseClass);
            m_strDatabaseClass.clear();
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return error;
}

XProgressMeter* XCadRuntime::NewProgressMeter() {
    return XWinApp::IsUiThread() ? &m_progress : nullptr;
}
