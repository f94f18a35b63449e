// A ".cal" calibration file, read and merged into a site (every question
// answered Yes), or refused with the line it names.
#include "fieldwork/CCalibrationFiles.h"
#include "tests/fuzz/DocumentFuzz.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    try {
        auto read = ReadCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size));
        MergeCalibrationObservations(doc, std::move(read), [](const std::string&) { return true; });
    } catch (const CalibrationFileError& e) {
        // A refused file files nothing, and says why.
        if (doc.m_arrVisees.GetCount() != before || !*e.what()) __builtin_trap();
    }
    return 0;
}
