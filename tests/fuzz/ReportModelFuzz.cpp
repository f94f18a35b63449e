// The report model reader: a damaged model is refused with a message, and a
// model that was read writes again and reads back the same bytes.
#include "reports/engine/XReportModel.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    XReportModel model;
    std::string error;
    if (!model.LoadBytes(bytes, "fuzz.cnt", error)) {
        if (error.find("fuzz.cnt") == std::string::npos) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = model.Write();
    XReportModel again;
    if (!again.LoadBytes(written, "fuzz.cnt", error) || again.Write() != written) std::abort();
    return 0;
}
