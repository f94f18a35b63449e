// The street-type table of the street directory: the type code of a street
// ("CHE") and the word written before its name ("CHEMIN"), both ways. Each
// object fills its own copy on first use; the table never changes after.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFantoirNatureHandler {
public:
    // Fills the table when it is empty.
    void Build();
    // The label of a code, compared exactly; empty when unknown.
    std::string GetLabel(std::string_view code);
    // The code of the first entry whose label equals the word without regard
    // to letter case; empty when none.
    std::string FindCode(std::string_view word);
    std::size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<std::pair<std::string, std::string>> m_entries; // code, label
};
