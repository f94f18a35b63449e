// The list of codes that a code print names: names and ranges of the
// codification.
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"

#include "settings/XMessageHook.h"

#include <sstream>

// Appends to the list the document's own codes that a text names, token by token, split at white
// space. A dash makes a range by position in the code list, not by number: "12-15" takes what
// stands between those two codes, "-15" starts at the first, "12-" runs to the last, and a
// reversed range adds nothing. An unknown name is reported and gives 0, with the codes of earlier
// tokens left in the list.
int CKestDoc::ParseCodeRangeList(std::string_view text, std::vector<CCode*>& list) const {
    std::istringstream in{std::string(text)};
    std::string token;
    const std::ptrdiff_t count = m_arrCodes.GetCount();
    while (in >> token) {
        const std::size_t dash = token.find('-');
        if (dash != std::string::npos) {
            const std::string a = token.substr(0, dash), b = token.substr(dash + 1);
            const std::ptrdiff_t from = a.empty() ? 0 : FindCodeIndex(a);
            const std::ptrdiff_t to = b.empty() ? count - 1 : FindCodeIndex(b);
            if (from < 0 || to < 0) {
                kst::document::TellUser(FillMessage("Aucun code trouvé sur %s", {from < 0 ? a : b}),
                                        kMbIconError);
                return 0;
            }
            for (std::ptrdiff_t i = from; i <= to; ++i)
                if (m_arrCodes[i]) list.push_back(m_arrCodes[i]);
            continue;
        }
        const std::ptrdiff_t i = FindCodeIndex(token);
        if (i < 0) {
            kst::document::TellUser(FillMessage("Aucun code trouvé sur %s", {token}), kMbIconError);
            return 0;
        }
        list.push_back(m_arrCodes[i]);
    }
    return 1;
}
