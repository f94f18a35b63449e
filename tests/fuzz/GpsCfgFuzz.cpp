// "Gps.cfg", the coordinate-system table: a damaged file is refused with
// its message and the table stays as it was.
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (SetGeodesyMessageHook([](const XGeodesyMessage&) {}), true);
    (void)quiet;
    CTableParametresProjection table;
    table.Load(kst::fuzz::PutFile(data, size, "Gps.cfg"), CTableParametresProjection::kModeLoad);
    return 0;
}
