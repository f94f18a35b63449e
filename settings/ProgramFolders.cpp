#include "settings/ProgramFolders.h"

#include "platform/system/Folders.h"
#include "platform/system/Reachability.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned int kMbOkCancel = 0x01;

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Made or already there as a folder.
bool MakeFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directory(folder, ec);
    return fs::is_directory(folder, ec);
}

std::string ReplaceExtension(const std::string& file, std::string_view extension) {
    const auto slash = file.rfind('/');
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return file.substr(0, dot + 1) + std::string(extension);
}

} // namespace

std::string GetModulePath() {
    const fs::path data = platform::folders::ProgramData();
    if (data.empty()) return {};
    return WithSlash(data.string());
}

std::string GetDefaultBibliothequesPath() {
    const std::string base = GetModulePath();
    return base.empty() ? base : base + "BIBLIO/";
}

std::string GetDefaultModelesPath() {
    const std::string base = GetModulePath();
    return base.empty() ? base : base + "MODELES/";
}

std::string GetSymbStaPath() {
    const std::string base = GetModulePath();
    return base.empty() ? base : base + "SYMB/STA/";
}

std::string GetConfigFolder() {
    std::string folder;
    ReadKeyString(".\\Config\\", folder, 256, GetModulePath() + "config/", settings::kCurrentUser);
    return WithSlash(folder);
}

std::string GetPilotePath() {
    std::string folder;
    // The program folder is read-only: drivers live in the user's data.
    ReadKeyString(".\\Pilote\\", folder, 256, (platform::folders::UserData() / "Quorvane" / "Pilotes").string(),
                  settings::kCurrentUser);
    return WithSlash(folder);
}

std::string GetDefaultBackupPath() {
    const std::string base = GetModulePath();
    if (!base.empty()) {
        const std::string folder = base + "sauve/";
        std::error_code ec;
        // A folder that is there must take files; one that is not, its parent.
        const std::string writable = fs::is_directory(folder, ec) ? folder : base;
        if (::access(writable.c_str(), W_OK | X_OK) == 0) return folder;
    }
    return WithSlash((platform::folders::UserData() / "Quorvane" / "sauve").string());
}

std::string GetUserProfilePath() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

std::string GetResourceFilePath() {
    return ReplaceExtension(platform::folders::Executable().string(), "rsc");
}

std::string GetIniFilePath() {
    return ReplaceExtension(platform::folders::Executable().string(), "ini");
}

bool CreatePath(std::string_view pathText, bool report) {
    std::string path(pathText);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty()) return false;
    auto fail = [&](const std::string& folder) {
        if (report) XShowMessage(kMbOk | kMbIconError, FillMessage(GetString(54563), {folder}));
        return false;
    };
    // Every folder before a "/" in turn; the root itself needs no making.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!MakeFolder(folder)) return fail(folder);
    }
    return MakeFolder(path) || fail(path);
}

bool CreateMissingFolders(std::initializer_list<std::string_view> folders) {
    bool all = true;
    for (std::string_view folder : folders) {
        if (folder.empty()) continue;
        if (!CreatePath(folder, false)) {
            std::fprintf(stderr, "kestrane: the folder %.*s cannot be made\n", int(folder.size()),
                         folder.data());
            all = false;
        }
    }
    return all;
}

bool CreatePathOfFile(std::string_view filePath, bool ask) {
    const auto slash = filePath.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return true; // no folder part, or the root
    const std::string folder(filePath.substr(0, slash));
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (ask && XShowMessage(kMbOkCancel | kMbIconQuestion, FillMessage(GetString(54564), {folder})) != kIdOk)
        return false;
    return CreatePath(folder, ask);
}

void SplitLines(std::string_view text, std::vector<std::string>& lines) {
    size_t start = 0;
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
        size_t end = nl;
        if (end > start && text[end - 1] == '\r') --end;
        lines.emplace_back(text.substr(start, end - start));
        start = nl + 1;
    }
    lines.emplace_back(text.substr(start));
}

bool IsDeveloperMode() {
    return std::getenv("QUORVANE") != nullptr;
}

bool IsAdministrator() {
    return geteuid() == 0;
}

bool IsInternetConnected(const std::string& host, int port) {
    return platform::CanConnect(host, port);
}
