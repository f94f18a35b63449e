// The files and clipboard data of the quotes, which may come from anywhere:
// the first byte picks the reader (0 a quantities file ".vmf", 1 a line-type
// file ".lty", 2 the lines of the clipboard), the rest is its input. A
// damaged input raises the archive's error, never a crash; what was read is
// written again.
#include "building/quantities/CPiece.h"

#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            CPiece quote;
            quote.ReadFrom(bytes);
            quote.ComputeTotals();
            quote.WriteToBytes();
            break;
        }
        case 1:
        case 2: {
            const auto lines =
                data[0] % 3 == 1 ? CPiece::ReadLignesTypes(bytes) : CPiece::ReadArticleList(bytes);
            std::vector<const CArticle*> list;
            for (const auto& l : lines) {
                for (const auto& c : l->m_criteres)
                    c->GetDescription();
                std::string text;
                l->FormatLine(text);
                list.push_back(l.get());
            }
            CPiece::WriteArticleList(list);
            break;
        }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
