// The rule books' outside bytes: the first byte picks the reader (even a
// ".chg" file, odd the rules of the clipboard), the rest is its input. A
// damaged input raises the archive's error, never a crash; what was read is
// written again.
#include "checker/rulebook/CCahierDesCharges.h"

#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        if (data[0] % 2 == 0) {
            CCahierDesCharges book;
            book.ReadFrom(bytes);
            std::string line;
            for (const auto& r : book.m_regles)
                r->FormatLine(line);
            book.WriteToBytes();
        } else {
            const auto rules = CCahierDesCharges::ReadRuleList(bytes);
            std::vector<const CRegle*> list;
            for (const auto& r : rules) {
                r->m_critere.GetDescription();
                list.push_back(r.get());
            }
            CCahierDesCharges::WriteRuleList(list);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
