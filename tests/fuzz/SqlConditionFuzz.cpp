// The filter and sort texts of the recordsets (the settings' default filters
// and sorts, the grids' dialogs). Whatever is accepted must be markers and
// declared columns only: every value bound, no text of the input left in
// the SQL but the names.
#include "grids/data/XSqlCondition.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void CheckAccepted(const XSqlCondition& out) {
    std::size_t markers = 0;
    bool inName = false;
    for (char c : out.m_strSql) {
        if (c == '[') inName = true;
        if (c == ']') inName = false;
        if (inName) continue;
        if (c == '?') ++markers;
        // A quote or statement separator outside a name would be input text sent as SQL.
        if (c == '\'' || c == ';' || c == '"') std::abort();
    }
    if (markers != out.m_params.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> columns = {"NUMERO", "X", "Y", "VLIBELLE", "Nom avec espace"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    XSqlCondition out;
    std::string error;
    if (ParseSqlFilter(text, columns, out, error)) CheckAccepted(out);
    if (ParseSqlSort(text, columns, out, error)) {
        CheckAccepted(out);
        if (!out.m_params.empty()) std::abort();
    }
    return 0;
}
