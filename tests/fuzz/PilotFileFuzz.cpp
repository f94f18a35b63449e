// Instrument driver files: read into a link, written back and read again.
#include "instruments/CRecepThreadInfo.h"
#include "settings/XMessageHook.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    static const bool quiet =
        (SetXMessageHandler([](unsigned int, const std::string&) { return kIdOk; }), true);
    (void)quiet;
    CRecepThreadInfo link;
    if (!link.ReadPilotText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string written = link.PilotFileText();
    CRecepThreadInfo back;
    back.ReadPilotText(written);
    return 0;
}
