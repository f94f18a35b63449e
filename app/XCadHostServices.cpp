#include "app/XCadHostServices.h"

#include "app/XCommandServices.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/TaskbarProgress.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

constexpr const char* kCadKey = "SOFTWARE\\Autodesk\\AutoCAD";

std::string UpperExtension(const std::string& name) {
    std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

std::optional<std::string> XCadProfile::ReadText(int root, const std::string& key,
                                                 const std::string& name) const {
    platform::Registry& reg = platform::Registry::User();
    if (!reg.KeyExists(root, key)) return std::nullopt;
    if (auto value = reg.Query(root, key, name); value && value->type == platform::RegistryType::String)
        return value->data.substr(0, 1024);
    return reg.SubKey(root, key, 0);
}

std::string XCadProfile::VersionKey(int root) const {
    std::string key = kCadKey;
    for (int i = 0; i < 2; ++i) {
        std::optional<std::string> version = ReadText(root, key, "CurVer");
        if (!version || version->empty()) return {};
        key += "\\" + *version;
    }
    return key;
}

std::string XCadProfile::InstallFolder() const {
    const std::string key = VersionKey(platform::Registry::kLocalMachine);
    if (key.empty()) return {};
    return ReadText(platform::Registry::kLocalMachine, key, "AcadLocation").value_or("");
}

std::string XCadProfile::ProfileKey() const {
    std::string key = VersionKey(platform::Registry::kCurrentUser);
    if (key.empty()) return {};
    key += "\\Profiles";
    std::optional<std::string> profile = ReadText(platform::Registry::kCurrentUser, key, "");
    if (!profile || profile->empty()) return {};
    return key + "\\" + *profile;
}

std::string XCadProfile::GeneralValue(const std::string& name) const {
    const std::string key = ProfileKey();
    if (key.empty()) return {};
    return ReadText(platform::Registry::kCurrentUser, key + "\\General", name).value_or("");
}

std::string XCadProfile::FontMapFile() const {
    const std::string key = ProfileKey();
    if (key.empty()) return {};
    return ReadText(platform::Registry::kCurrentUser, key + "\\Editor Configuration", "FontMappingFile")
        .value_or("");
}

XCadHostServices::XCadHostServices() : m_profile(std::make_unique<XCadProfile>()) {
    m_canRead = [](const std::string& path) { return std::ifstream(path).good(); };
    // The system's dialogs, over the active window.
    m_fileDialogImpl = [](int flags, const std::string& caption, const std::string& ext,
                          const std::string& name, const std::string& filter) -> std::optional<std::string> {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(caption),
                           QString::fromStdString(name));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(flags == 0 ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(flags == 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (const QStringList filters = platform::NameFilters(filter); !filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!ext.empty()) dialog.setDefaultSuffix(QString::fromStdString(ext));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
}

std::string XCadHostServices::FindInFolders(const std::string& list, const std::string& name) const {
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(';', start);
        const std::string folder =
            list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (m_canRead(candidate)) return candidate;
        }
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

std::string XCadHostServices::FindInPrinterFolder(const std::string& valueName,
                                                  const std::string& name) const {
    const std::string folder = m_profile->GeneralValue(valueName);
    if (folder.empty()) return {};
    const std::string candidate = folder + "/" + name;
    return m_canRead(candidate) ? candidate : std::string();
}

std::string XCadHostServices::FindFile(const std::string& name, XFindFileHint hint) const {
    if (m_ownLookup)
        if (std::string found = m_ownLookup(name); !found.empty()) return found;
    const std::string ext = UpperExtension(name);
    if (ext == ".PC3") return FindInPrinterFolder("PrinterConfigDir", name);
    if (ext == ".STB" || ext == ".CTB") return FindInPrinterFolder("PrinterStyleSheetDir", name);
    if (ext == ".PMP") return FindInPrinterFolder("PrinterDescDir", name);

    switch (hint) {
    case XFindFileHint::FontFile:
    case XFindFileHint::CompiledShapeFile:
    case XFindFileHint::TrueTypeFontFile:
    case XFindFileHint::PatternFile:
    case XFindFileHint::FontMapFile:
    case XFindFileHint::TextureMapFile:
        break;
    default:
        return {};
    }
    std::string file = name;
    std::string list;
    if (hint == XFindFileHint::TextureMapFile) {
        std::replace(file.begin(), file.end(), '/', '\\');
        if (size_t slash = file.find_last_of('\\'); slash != std::string::npos) file = file.substr(slash + 1);
        list = m_profile->GeneralValue("AVEMAPS");
    } else {
        if (ext != ".SHX" && ext != ".PAT" && ext != ".TTF" && ext != ".TTC") file += ".shx";
        list = m_profile->GeneralValue("ACAD");
    }
    if (std::string found = FindInFolders(list, file); !found.empty()) return found;
    if (hint == XFindFileHint::TextureMapFile) return {};
    const std::string install = m_profile->InstallFolder();
    if (install.empty()) return {};
    for (const char* sub : {"/Fonts/", "/Support/"})
        if (std::string candidate = install + sub + file; m_canRead(candidate)) return candidate;
    return {};
}

std::string XCadHostServices::FileDialog(int flags, const std::string& caption, const std::string& ext,
                                         const std::string& name, const std::string& filter) const {
    std::optional<std::string> chosen;
    if (m_fileDialogImpl) chosen = m_fileDialogImpl(flags, caption, ext, name, filter);
    if (!chosen) throw XCommandCancel();
    return *chosen;
}

void XProgressMeter::Start(const std::string& text) {
    m_strText = text;
    m_nPercent = -1;
    m_nCurrent = 0;
    if (m_pTaskbar) {
        m_pTaskbar->SetState(nullptr, platform::TaskbarProgress::kNormal);
        m_pTaskbar->SetValue(nullptr, 0, 100);
        m_nTaskbarPercent = 0;
    }
}

void XProgressMeter::SetLimit(int limit) {
    m_nLimit = limit == 0 ? 1 : limit;
}

void XProgressMeter::MeterProgress() {
    int previous, percent;
    {
        std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
        if (m_bMultiThreaded) guard.lock();
        percent = static_cast<int>(static_cast<double>(m_nCurrent) / m_nLimit * 100.0);
        previous = m_nPercent;
        m_nPercent = percent;
        ++m_nCurrent;
    }
    if (percent == previous) return;
    if (m_pTaskbar && percent != m_nTaskbarPercent) {
        m_pTaskbar->SetValue(nullptr, static_cast<std::uint32_t>(std::clamp(percent, 0, 100)), 100);
        m_nTaskbarPercent = percent;
    }
    if (m_display) m_display(m_strText, percent);
}

void XProgressMeter::Stop() {
    m_nCurrent = m_nLimit;
    MeterProgress();
    if (m_pTaskbar) m_pTaskbar->SetState(nullptr, platform::TaskbarProgress::kNoProgress);
    m_nTaskbarPercent = -1;
}
