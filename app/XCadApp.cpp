#include "app/XCadApp.h"

#include "document/CKestDoc.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Into [0, 2 pi), in one step: a huge angle read from a file must not turn
// the folding into a loop without end.
double Normalise(double x) {
    return XMath::CadrerRadian(x);
}

} // namespace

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
    if (CKestDoc* doc = GetCurrentDocument(); doc && doc->m_pCurStatistique)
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
