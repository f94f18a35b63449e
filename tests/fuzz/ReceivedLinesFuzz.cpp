// One text of the main instrument link: the first byte chooses the device
// family (and the flow protocol) whose decoders read the rest through the
// document's dispatcher; then the label, record and state decoders read the
// same bytes on their own. Nothing is connected: every command the decoders
// send is only queued, and no window takes the posts.
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct NullView : XFieldDataView {
    void SetInstrumentBattery(double) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    static CRecepThreadInfo* link = new CRecepThreadInfo;
    static const bool installed = [] {
        // The dispatcher's own decoders, the GNSS receiver's among them.
        fielddata::InstallReceivedLineDecoders();
        // A TOPCON's checked frames reach the small decoders as a space and
        // the frame's data.
        fielddata::SetFamilyDecoder(3, [](CKestDoc&, const std::string& text, CStationVavo&, CVisee&, CRecepThreadInfo& l) {
            if (l.FluxProtocol == 0 && (text.size() < 2 || text[0] != ' ')) __builtin_trap();
            return static_cast<int>(text.size() % 16);
        });
        return true;
    }();
    (void)installed;
    static const std::uint16_t families[] = {0, 1, 2, 3, 17, 20, 10, 18};
    link->FormatFichier = families[data[0] % 8];
    link->FluxProtocol = data[0] & 0x40 ? 9 : (data[0] & 0x20 ? 16 : 0);
    link->ContinuActive = data[0] >> 7;
    link->DistanceMode = (data[0] & 0x10) != 0;
    link->InfoLines.clear();
    doc.m_header.m_nCorrections = data[0] & 0x08 ? 0x4 : 0;
    doc.m_header.m_dConstantePrisme = 0.0175;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CStationVavo station;
    CVisee observation;
    const int result = DispatchReceivedLine(doc, text, station, observation, *link);
    if (result < 0 || result > 2) __builtin_trap();
    if (link->InfoLines.size() > size) __builtin_trap();

    NullView view;
    observation.InitMesures();
    DecodeLabelObservation(text, observation);
    DecodeLabelStation(text, station);
    DecodeShortRecord(text, observation);
    DecodeSokkiaReply(doc, text, observation, *link, &view);
    DecodeSokkiaStateReply(doc, text, *link, &view);
    std::string message;
    SokkiaErrorText(text, &message);
    if (observation.m_strCode.size() > text.size()) __builtin_trap();
    return 0;
}
