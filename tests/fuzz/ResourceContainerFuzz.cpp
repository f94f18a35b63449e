// The resource container of the table views: its directory, the column
// layouts it keeps and the constraint display styles. A damaged container
// or entry gives the default layout; a layout that was read writes again
// and reads back.
#include "document/CKestDoc.h"
#include "grids/XResourceFile.h"
#include "grids/XWorkSheetRsc.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> EntryBytes(XResourceFile& file, int type, int index, std::string& name) {
    const std::optional<std::string> found = file.FindEntryAt(type, index);
    if (!found || !file.OpenEntry(*found, type)) return std::nullopt;
    name = *found;
    std::string bytes(file.GetEntryLength(), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = kst::fuzz::PutFile(data, size, "kestrane.rsc");
    std::vector<std::string> layouts;
    {
        XResourceFile file(path);
        // A directory holds a few hundred slots: far more entries than the
        // fuzzer can make in one input.
        for (int i = 0; i < 600; ++i) {
            std::string name;
            const std::optional<std::string> bytes = EntryBytes(file, kLayoutEntryType, i, name);
            if (!bytes) break;
            layouts.push_back(name);
            XWorkSheetRsc parsed(path, name);
            std::string error;
            if (parsed.Parse(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), error)) {
                const std::string again = parsed.Serialize();
                XWorkSheetRsc back(path, name);
                if (!back.Parse(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(), error))
                    std::abort();
                back.SetModified(false);
            }
            parsed.SetModified(false);
        }
        std::string name;
        if (const std::optional<std::string> bytes = EntryBytes(file, CKestDoc::kConstraintEntryType, 0, name)) {
            std::array<XLogicalFont, CKestDoc::kConstraintStyles> fonts{};
            std::array<std::uint32_t, CKestDoc::kConstraintStyles> colours{};
            CKestDoc::ParseConstraintStyles(*bytes, fonts, colours);
        }
    }
    // Loading through the layout itself, as a table view does.
    for (const std::string& name : layouts) {
        XWorkSheetRsc layout(path, name);
        (void)layout.GetColumnCount();
        layout.SetModified(false);
    }
    return 0;
}
