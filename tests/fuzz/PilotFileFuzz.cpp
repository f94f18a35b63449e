// Instrument driver files: read into a link, its port settings and receiver
// models taken from it, written back and read again.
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
    // The driver's port-settings texts and receiver list are its own words too.
    link.ApplyPortSettings(false);
    link.ApplyPortSettings(true);
    std::vector<CReceiverModel> models;
    link.ParseReceiverList(models);
    const std::string written = link.PilotFileText();
    CRecepThreadInfo back;
    back.ReadPilotText(written);
    return 0;
}
