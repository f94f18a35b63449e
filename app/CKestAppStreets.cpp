// The application's opening of the street directory.
#include "app/CKestApp.h"

#include "gis/streets/XStreetDirectory.h"
#include "platform/secret/Secret.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

#include <cstdio>

namespace {

constexpr const char* kDriverSetting = ".\\Initialisation\\ODBC\\FantoirPilote";
constexpr const char* kPasswordSetting = ".\\Initialisation\\ODBC\\FantoirMotDePasse";
constexpr const char* kDefaultDriver = "MDBTools";

// An attribute value of a connection text, braced when it holds what would
// end it.
std::string Attribute(const std::string& value) {
    // A value with none of these characters goes out bare, without braces.
    if (value.find_first_of(";{}=") == std::string::npos && value.find(' ') == std::string::npos)
        return value;
    std::string out = "{";
    for (char c : value) {
        out += c;
        // A closing brace inside the value is doubled, because a single one would end it: a}b
        // becomes {a}}b}.
        if (c == '}') out += '}';
    }
    return out + "}";
}

std::string DatabaseFile() {
    return XCadApp::GetSymbPath() + "Fantoir.dll";
}

} // namespace

std::string CKestApp::GetFantoirConnectString() const {
    // The default driver stands in when the setting yields no value.
    const std::string driver = settings::ReadSectionText(kDriverSetting).value_or(kDefaultDriver);
    std::string password;
    // The stored text is what SetFantoirPassword sealed. If it cannot be unsealed, the text is
    // still built, without a PWD part, and only stderr tells of it.
    if (const auto stored = settings::ReadSectionText(kPasswordSetting); stored && !stored->empty()) {
        if (auto plain = platform::secret::Unprotect(*stored))
            password = *plain;
        else
            std::fprintf(stderr, "kestrane: the street directory's password cannot be opened\n");
    }
    const std::string file = Attribute(DatabaseFile());
    // MDB Tools reads DBQ, other drivers DATABASE.
    std::string text = "DRIVER={" + driver + "};DBQ=" + file + ";DATABASE=" + file + ";";
    if (!password.empty()) text += "PWD=" + Attribute(password) + ";";
    return text;
}

// The database file is passed twice: inside the connection text and by itself.
bool CKestApp::OpenStreetDirectory() {
    return streets::Open(GetFantoirConnectString(), DatabaseFile());
}

// Sealing comes before writing: if Protect fails, nothing is written and the earlier setting
// stays. True means both steps succeeded.
bool CKestApp::SetFantoirPassword(const std::string& password) {
    const auto sealed = platform::secret::Protect(password);
    return sealed && WriteKeyString(kPasswordSetting, *sealed);
}
