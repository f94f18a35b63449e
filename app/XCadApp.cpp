#include "app/XCadApp.h"

#include "document/XDocFacets.h"
#include "document/XDocSite.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/XMath.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/UserAbort.h"
#include "ui/services/XDialogInfo.h"
#include "ui/services/XStatusBarProgress.h"

#include <QApplication>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Into [0, 2 pi), in one step: a huge angle read from a file must not turn
// the folding into a loop without end.
double Normalise(double x) {
    return XMath::CadrerRadian(x);
}

// Windows exist only on the interface thread of a widget application.
bool CanShowProgress() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

XCadApp::XCadApp() {
    // Loops that poll for Escape stop as well on the progress dialog's
    // Cancel, whichever application object is registered.
    SetUserAbortProbe([] {
        XAppServices* app = GetAppServices();
        return app && app->IsProgressCancelled();
    });
}

XCadApp::~XCadApp() {
    // Innermost first, as the operations would have closed them.
    while (!m_progress.empty())
        m_progress.pop_back();
}

void XCadApp::OpenProgress(const std::string& caption, bool cancellable) {
    if (!CanShowProgress()) return;
    XProgressLevel level;
    const QString text = QString::fromStdString(caption);
    level.bar = std::make_unique<XStatusBarProgress>(text, text);
    level.bar->SetPercent(0);
    level.bar->SetWaitCursor();
    if (cancellable) {
        level.dialog = std::make_unique<XDialogInfo>(XDialogInfo::kTemplateId, ProgressOwner());
        level.dialog->SetMessage(text);
    }
    m_progress.push_back(std::move(level));
}

void XCadApp::BeginProgress(const std::string& caption) {
    OpenProgress(caption, false);
}

void XCadApp::BeginCancellableProgress(const std::string& caption) {
    OpenProgress(caption, true);
}

void XCadApp::StepProgress(int percent, const std::string& text) {
    if (!CanShowProgress() || m_progress.empty()) return;
    XProgressLevel& level = m_progress.back();
    level.bar->SetProgress(percent, "%s", text.c_str());
    if (level.dialog) level.dialog->SetProgress(percent, "%s", text.c_str());
}

void XCadApp::EndProgress() {
    if (!CanShowProgress() || m_progress.empty()) return;
    if (m_progress.back().dialog) m_progress.back().dialog->CloseInfo();
    m_progress.pop_back();
}

bool XCadApp::IsProgressCancelled() const {
    if (!CanShowProgress()) return false;
    for (const XProgressLevel& level : m_progress)
        if (level.dialog && level.dialog->IsCancelled()) return true;
    return false;
}

double XCadApp::AngleUnit() const {
    return (m_options.m_wFlagsAngles & kAngleDecimalDegrees) ? 180.0 : 200.0;
}

double XCadApp::AngleUnitToRadian(double angle) const {
    return angle * kPi / AngleUnit();
}

double XCadApp::RadianToAngleUnit(double radian) const {
    return radian * AngleUnit() / kPi;
}

double XCadApp::AngleToRadian(double angle) const {
    double x = angle * kPi / AngleUnit();
    if (IsClockwise()) x = kTwoPi - x;
    return Normalise(x + m_options.m_dOrigineAngles);
}

double XCadApp::RadianToAngle(double radian) const {
    double x = radian - m_options.m_dOrigineAngles;
    if (IsClockwise()) x = kTwoPi - x;
    return Normalise(x) * AngleUnit() / kPi;
}

std::vector<std::string> XCadApp::ParseUsersFile(std::string_view bytes) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string_view line =
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = 0;
        while (first < line.size() && (static_cast<unsigned char>(line[first]) < 0x41 ||
                                       static_cast<unsigned char>(line[first]) >= 0x80))
            ++first;
        if (first < line.size()) names.push_back(platform::text::FromCp1252(line.substr(first)));
    }
    return names;
}

void XCadApp::SetOperatorNames(const std::string& names) {
    m_strOperateurs = names;
    if (XDocSite* doc = SiteOf(GetCurrentDocument()); doc && doc->m_pCurStatistique)
        doc->m_pCurStatistique->m_strUser = names;
}

bool XCadApp::SelectUser(const std::vector<std::string>* names) {
    const std::filesystem::path file = std::filesystem::path(GetModulePath()) / "users.ini";
    std::vector<std::string> offered;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (!names || names->empty()) return true;
        offered = *names;
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        offered = ParseUsersFile(std::string(std::istreambuf_iterator<char>(in), {}));
        if (offered.empty()) return true;
    }
    if (!m_userLoginDialog) return false;
    std::optional<std::string> chosen = m_userLoginDialog(offered, m_strOperateurs);
    if (!chosen) return false;
    SetOperatorNames(*chosen);
    return true;
}

namespace {

constexpr const char* kBibliothequesSetting = ".\\Bibliotheques";
constexpr const char* kConfigSetting = ".\\Config\\";
constexpr const char* kDessinSetting = ".\\Dessin";
constexpr const char* kModelesSetting = ".\\Modeles";
constexpr const char* kPiloteSetting = ".\\Pilote\\";
constexpr const char* kTravailSetting = ".\\Travail";
constexpr const char* kScenesSetting = ".\\Scenes";
constexpr const char* kPendrakeSetting = ".\\Pendrake";

std::optional<std::string> Setting(const char* path) {
    std::string value;
    if (!ReadKeyString(path, value, 256, "", settings::kCurrentUser)) return std::nullopt;
    return value;
}

std::string WithoutSlash(std::string folder) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// A folder beside the program folder, resolved; "" when it is not there.
std::string BesideProgram(const std::filesystem::path& relative) {
    const std::string program = GetModulePath();
    if (program.empty()) return {};
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::canonical(std::filesystem::path(WithoutSlash(program)).parent_path() / relative, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) return {};
    return folder.string();
}

std::string InProgram(const char* name) {
    const std::string program = GetModulePath();
    return program.empty() ? program : program + name;
}

} // namespace

std::string XCadApp::GetBibliothequesPath() {
    return WithoutSlash(Setting(kBibliothequesSetting).value_or(GetDefaultBibliothequesPath()));
}

std::string XCadApp::GetConfigPath() {
    return GetConfigFolder();
}

std::string XCadApp::GetDessinPath() {
    if (std::optional<std::string> folder = Setting(kDessinSetting)) return WithoutSlash(*folder);
    return WithSlash((platform::folders::UserData() / "Quorvane" / "Dessin").string());
}

std::string XCadApp::GetEtcPath() {
    return WithSlash(::GetEtcPath().string());
}

std::string XCadApp::GetModelesPath() {
    return WithoutSlash(Setting(kModelesSetting).value_or(GetDefaultModelesPath()));
}

std::string XCadApp::GetPilotePath() {
    return ::GetPilotePath();
}

std::string XCadApp::GetWorkingPath() {
    if (std::optional<std::string> folder = Setting(kTravailSetting)) return WithoutSlash(*folder);
    return GetDefaultWorkingPath();
}

std::string XCadApp::GetDefaultWorkingPath() {
    return WithSlash((platform::folders::UserData() / "Quorvane" / "Travail").string());
}

std::string XCadApp::GetScenesPath() {
    if (std::optional<std::string> folder = Setting(kScenesSetting)) return WithoutSlash(*folder);
    return BesideProgram("Scenes");
}

std::string XCadApp::GetPendrakeMapsPath() {
    if (std::optional<std::string> folder = Setting(kPendrakeSetting)) return WithoutSlash(*folder);
    return BesideProgram(std::filesystem::path("Pendrake") / "maps");
}

std::string XCadApp::GetDriversPath() {
    return InProgram("Drivers/");
}

std::string XCadApp::GetGdalPath() {
    return WithSlash(::GetGdalPath().string());
}

std::string XCadApp::GetSymbPath() {
    return InProgram("Symb/");
}

std::string XCadApp::GetUpdatePath() {
    return WithSlash((platform::folders::UserCache() / "Quorvane" / "Update").string());
}

std::string XCadApp::GetCasterFile() {
    return InProgram("Caster.cfg");
}

std::string XCadApp::GetGsmFile() {
    return InProgram("GSM.cfg");
}

std::string XCadApp::GetGpsConfigFile() {
    return ::GetGpsConfigFile().string();
}

bool XCadApp::SetBibliothequesPath(const std::string& folder) {
    return WriteKeyString(kBibliothequesSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetConfigPath(const std::string& folder) {
    return WriteKeyString(kConfigSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetDessinPath(const std::string& folder) {
    return WriteKeyString(kDessinSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetModelesPath(const std::string& folder) {
    return WriteKeyString(kModelesSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetPendrakeMapsPath(const std::string& folder) {
    return WriteKeyString(kPendrakeSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetPilotePath(const std::string& folder) {
    return WriteKeyString(kPiloteSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetScenesPath(const std::string& folder) {
    return WriteKeyString(kScenesSetting, folder, settings::kCurrentUser);
}
bool XCadApp::SetWorkingPath(const std::string& folder) {
    return WriteKeyString(kTravailSetting, folder, settings::kCurrentUser);
}

std::string XCadApp::GetProgramFolder(XProgramFolder folder) const {
    using F = XProgramFolder;
    switch (folder) {
    case F::kBibliotheques:
        return GetBibliothequesPath();
    case F::kConfig:
        return GetConfigPath();
    case F::kDessin:
        return GetDessinPath();
    case F::kEtc:
        return GetEtcPath();
    case F::kModeles:
        return GetModelesPath();
    case F::kPilote:
        return GetPilotePath();
    case F::kTravail:
        return GetWorkingPath();
    case F::kScenes:
        return GetScenesPath();
    case F::kPendrakeMaps:
        return GetPendrakeMapsPath();
    case F::kDrivers:
        return GetDriversPath();
    case F::kGdal:
        return GetGdalPath();
    case F::kSymb:
        return GetSymbPath();
    case F::kUpdate:
        return GetUpdatePath();
    }
    return {};
}

bool XCadApp::SetProgramFolder(XProgramFolder folder, const std::string& path) {
    using F = XProgramFolder;
    switch (folder) {
    case F::kBibliotheques:
        return SetBibliothequesPath(path);
    case F::kConfig:
        return SetConfigPath(path);
    case F::kDessin:
        return SetDessinPath(path);
    case F::kModeles:
        return SetModelesPath(path);
    case F::kPilote:
        return SetPilotePath(path);
    case F::kTravail:
        return SetWorkingPath(path);
    case F::kScenes:
        return SetScenesPath(path);
    case F::kPendrakeMaps:
        return SetPendrakeMapsPath(path);
    default:
        return false;
    }
}

bool XCadApp::IsKnownThemePath(std::string_view path) const {
    std::string_view rest = path;
    for (;;) {
        size_t bar = rest.find_last_of('|');
        bool split = bar != std::string_view::npos && bar > 0;
        std::string_view component = split ? rest.substr(bar + 1) : rest;
        bool known = false;
        for (const std::string& theme : m_arrThemes)
            if (theme == component) {
                known = true;
                break;
            }
        if (!known) return false;
        if (!split) return true;
        rest = rest.substr(0, bar);
    }
}
