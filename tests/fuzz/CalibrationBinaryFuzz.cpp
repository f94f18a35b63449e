// A ".clb" calibration file: the observations it holds, or a clear refusal;
// what was read is merged into a site and written again.
#include "fieldbook/CVisee.h"
#include "fieldwork/CCalibrationFiles.h"
#include "platform/archive/ArchiveError.h"
#include "tests/fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    const std::uint16_t version = doc.m_header.m_nVersion;
    try {
        auto read = ReadCalibrationBinary(std::string(reinterpret_cast<const char*>(data), size), &doc);
        std::vector<CVisee*> all;
        for (const auto& v : read)
            all.push_back(v.get());
        StoreCalibrationBinary(all);
        MergeCalibrationObservations(doc, std::move(read), [](const std::string&) { return true; });
    } catch (const platform::ArchiveError&) {
    } catch (const CalibrationFileError&) {
    }
    if (doc.m_header.m_nVersion != version) __builtin_trap();
    return 0;
}
