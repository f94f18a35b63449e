/*
 * Keeps one process-wide directory state and answers commune and street queries through it. Open
 * records the attempt, checks the file, connects and proves both tables readable before it
 * declares the directory available. Queries take the connection from Connection(), which yields
 * null until then, and so return empty lists instead of failing. EnsureOpen drives the opening on
 * demand through the installed opener, and Reset returns to the untried state.
 */
#include "gis/streets/XStreetDirectory.h"

#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "gis/streets/CAdoFantoirVoieSet.h"
#include "grids/data/XSqlCondition.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <filesystem>

namespace streets {
namespace {

// attempted and available together tell three situations apart: untried (false, false), failed
// (true, false) and open (true, true).
struct State {
    std::string text;
    ConnectionPtr connection;
    bool attempted = false;
    bool available = false;
    std::function<bool()> opener;
};

State& Current() {
    static State state;
    return state;
}

// The driver's own reason, when it gave one, follows the message: a file
// the driver cannot read says why, not only that it failed.
bool Failed(const std::string& reason = {}) {
    std::string text = ::GetString(58975);
    // String 60227 serves as the format and receives the reason as its one argument.
    if (!reason.empty()) text += platform::text::Format(::GetString(60227).c_str(), reason.c_str());
    XShowMessage(kMbIconInformation, text);
    // The state is marked here so that Open can leave with "return Failed()" from any step.
    Current().available = false;
    return false;
}

} // namespace

const std::string& ConnectionText() {
    return Current().text;
}

// The flag decides, not the pointer: a connection whose tables could not be read is still stored
// but is not handed out. The returned shared pointer keeps the connection alive even if Reset runs
// meanwhile.
ConnectionPtr Connection() {
    const State& s = Current();
    return s.available ? s.connection : nullptr;
}

bool Attempted() {
    return Current().attempted;
}

bool IsAvailable() {
    return Current().available;
}

bool IsUsable(int option) {
    // With option 1 and nothing tried yet this is true, which does not mean open: EnsureOpen has
    // to follow before any query.
    return option != 0 && (!Current().attempted || Current().available);
}

bool Open(const std::string& connectionText, const std::string& databaseFile) {
    State& s = Current();
    // Set before anything can fail, so that EnsureOpen does not repeat a failed opening and its
    // message.
    s.attempted = true;
    s.available = false;
    s.connection.reset();
    s.text = connectionText;
    // Some drivers make an empty database where the file is missing.
    std::error_code ec;
    // The overload with an error code does not throw; an unreadable path simply counts as missing.
    if (databaseFile.empty() || !std::filesystem::is_regular_file(databaseFile, ec)) {
        std::fprintf(stderr, "kestrane: street directory %s not found\n", databaseFile.c_str());
        return Failed();
    }
    try {
        s.connection = platform::database::Connection::Open(connectionText);
    } catch (const platform::database::Error& e) {
        std::fprintf(stderr, "kestrane: street directory refused: %s\n", e.Message().c_str());
        s.connection.reset();
        return Failed(e.Message());
    }
    if (!s.connection || !s.connection->IsOpen()) return Failed();
    {
        CAdoFantoirVoieSet voies;
        // A plain false is enough here: available is still false from the start of the function,
        // and Failed would add a second message to the recordset's own.
        if (!voies.Open(s.connection, connectionText.c_str())) return false;
        voies.RegisterDicoVariables("VOIES");
    }
    {
        CAdoFantoirCommuneSet communes;
        if (!communes.Open(s.connection, connectionText.c_str())) return false;
        communes.RegisterDicoVariables("FCOMMUNE");
    }
    s.available = true;
    return true;
}

void Reset() {
    State& s = Current();
    s.connection.reset();
    s.text.clear();
    // The opener is kept, so the next EnsureOpen can open the directory again.
    s.attempted = s.available = false;
}

void SetOpener(std::function<bool()> opener) {
    Current().opener = std::move(opener);
}

bool EnsureOpen() {
    State& s = Current();
    if (s.attempted) return s.available;
    // Without an opener the attempt is not recorded, so one installed later still gets its turn.
    if (!s.opener) return false;
    // The opener's true is not sufficient; it must have gone through Open for available to be set.
    return s.opener() && s.available;
}

std::string CommunesOfPostalCodeFilter(std::string_view department, std::string_view postalCode) {
    // For "69" and "69001" this gives CCodeDepartement='69' AND ZIPCode='69001'.
    return "CCodeDepartement=" + QuoteSqlText(department) + " AND ZIPCode=" + QuoteSqlText(postalCode);
}

std::string CommuneFilter(std::string_view department, std::string_view commune) {
    return "CCodeDepartement=" + QuoteSqlText(department) + " AND CCodeCommune=" + QuoteSqlText(commune);
}

std::string StreetsOfCommuneFilter(std::string_view department, std::string_view commune) {
    return "VCodeDepartement=" + QuoteSqlText(department) + " AND VCodeCommune=" + QuoteSqlText(commune);
}

std::string LieuxDitsFilter(std::string_view department, std::string_view commune) {
    return StreetsOfCommuneFilter(department, commune) + " AND IdVoie like 'B%'";
}

std::string DepartmentOfPostalCode(std::string_view postalCode) {
    // A code shorter than two characters is returned whole, and an empty one gives an empty
    // department.
    return std::string(postalCode.substr(0, 2));
}

std::vector<Commune> FindCommunesOfPostalCode(std::string_view postalCode, std::string& department) {
    std::vector<Commune> found;
    department = DepartmentOfPostalCode(postalCode);
    const ConnectionPtr connection = Connection();
    if (!connection) return found;
    const bool corsica = department == "20";
    CAdoFantoirCommuneSet set(connection);
    // Other departments use only the first turn and ignore pass. For "20000" the turns ask for
    // "2A" and "2B"; if neither has a record, department stays "20".
    for (const char* pass : {"2A", "2B"}) {
        set.m_strFilter = CommunesOfPostalCodeFilter(corsica ? pass : department, postalCode);
        // A failed opening ends the search but keeps the communes already found.
        if (!set.Open(connection, ConnectionText().c_str())) break;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
            found.push_back({set.m_CCodeDepartement, set.m_CCodeCommune, set.m_CLibelle, set.m_ZIPCode});
            if (corsica) department = pass;
        }
        // Closed so that the same recordset can be opened again with the next filter.
        set.Close();
        if (!corsica) break;
    }
    return found;
}

std::vector<Street> FindStreetsOfCommune(std::string_view department, std::string_view commune,
                                         bool lieuxDits) {
    std::vector<Street> found;
    const ConnectionPtr connection = Connection();
    if (!connection) return found;
    CAdoFantoirVoieSet set(connection);
    set.m_strFilter =
        lieuxDits ? LieuxDitsFilter(department, commune) : StreetsOfCommuneFilter(department, commune);
    // No connection, a refused query and a commune without streets all give an empty list; the
    // caller cannot tell them apart.
    if (!set.Open(connection, ConnectionText().c_str())) return found;
    for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
        // A driver's LIKE may ignore letter case: lieux-dits begin with "B".
        if (lieuxDits && (set.m_IdVoie.empty() || set.m_IdVoie[0] != 'B')) continue;
        found.push_back({set.m_VCodeDepartement, set.m_VCodeCommune, set.m_VCleRivoli, set.m_VLibelle,
                         set.m_CodeNature, set.m_IdVoie});
    }
    return found;
}

} // namespace streets
