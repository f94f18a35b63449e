// The application's street directory: its one connection, opened at start or
// by the first matching dialog and kept for the run, the filters of its
// queries, and the look-ups that several windows share.
//
// Whether the directory is usable is not the user's option: a failed opening
// makes it unavailable for this run only, and the option is left as the user
// set it, so that a directory installed later is found at the next start.
//
// Every value of a filter is written as a quoted literal with its quotes
// doubled; the recordsets read filters through their own grammar and bind
// every literal as a parameter, so no value ever becomes SQL.
#pragma once

#include "platform/database/Database.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace streets {

using ConnectionPtr = std::shared_ptr<platform::database::Connection>;

// The connection text the recordsets carry; set by the opening.
const std::string& ConnectionText();
// The connection: null until an opening succeeded.
ConnectionPtr Connection();
// An opening was tried in this run (successfully or not).
bool Attempted();
// The directory is open.
bool IsAvailable();
// With the user's option: the directory may be used (not switched off, and
// not failed in this run). An option switched on during the run is usable
// until its first opening fails.
bool IsUsable(int option);

// Opens the directory: string 58975 (information icon) and false when the
// file is missing or the driver refuses it; false when one of the tables
// cannot be read (the recordset reports why). On success the dictionary
// categories "VOIES" and "FCOMMUNE" hold one text variable per column the
// tables have.
bool Open(const std::string& connectionText, const std::string& databaseFile);
// Forgets the connection and the outcome (end of the run, tests).
void Reset();

// The application's own opening, called by the matching dialog when no
// opening was tried yet.
void SetOpener(std::function<bool()> opener);
// Open already, or opened now by the installed opener; false when an
// earlier opening of this run failed (it is not retried) or none is set.
bool EnsureOpen();

// Filters of the directory's queries.
std::string CommunesOfPostalCodeFilter(std::string_view department, std::string_view postalCode);
std::string CommuneFilter(std::string_view department, std::string_view commune);
std::string StreetsOfCommuneFilter(std::string_view department, std::string_view commune);
std::string LieuxDitsFilter(std::string_view department, std::string_view commune);

// The department of a postal code: its first two characters.
std::string DepartmentOfPostalCode(std::string_view postalCode);

struct Commune {
    std::string department, code, name, postalCode;
};
// The communes of a postal code in the database's order. A Corsican postal
// code ("20...") searches "2A" then "2B"; department is then the one under
// which the last commune was found, otherwise the postal code's.
std::vector<Commune> FindCommunesOfPostalCode(std::string_view postalCode, std::string& department);

struct Street {
    std::string department, commune, rivoliKey, name, nature, id;
};
// The streets of a commune, or its lieux-dits (identifiers beginning with a
// capital "B"), in the database's order.
std::vector<Street> FindStreetsOfCommune(std::string_view department, std::string_view commune,
                                         bool lieuxDits = false);

} // namespace streets
