// A ".cal" calibration file, read and merged into a site (every question
// answered Yes).
#include "fieldwork/CCalibrationFiles.h"
#include "tests/fuzz/DocumentFuzz.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    auto read = ReadCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size));
    MergeCalibrationObservations(doc, std::move(read), [](const std::string&) { return true; });
    return 0;
}
