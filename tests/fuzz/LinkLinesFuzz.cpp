// Lines an instrument sends unasked: the first byte chooses the device
// family (and the flow protocol) whose reply filter reads the rest, which
// then goes to the "@" line handler and the companion program's JSON reader
// of the link sockets, and to the GeoCOM readers of angles and measures.
// Nothing is connected: every answer the filter sends fails quietly.
#include "instruments/CClientSocket.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    kst::fuzz::ScratchFolder();
    static CRecepThreadInfo* link = [] {
        auto* l = new CRecepThreadInfo;
        l->CreateEvents(0x7FFF, false);
        return l;
    }();
    static const std::uint16_t families[] = {0, 1, 2, 3, 10, 18};
    link->FormatFichier = families[data[0] % 6];
    link->FluxProtocol = data[0] & 0x40 ? (link->FormatFichier == 10 ? 19 : 16) : 0;
    link->ErrorPending = data[0] & 0x80 ? 1 : 0;
    link->ClearRecepText();
    link->InfoLines.clear();
    std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    link->m_appareil.FilterReply(line);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    link->ClientSocket.HandleAtLines(text);
    link->ClearRecepText();
    link->ClientSocket.HandleJsonText(text);
    // The companion's bytes cut into whole texts: each taken from the
    // bytes, in order, and what is left never longer than what came.
    std::string companion = text;
    std::size_t taken = 0;
    for (const std::string& whole : TakeCompanionTexts(companion))
        taken += whole.size();
    if (taken + companion.size() > text.size()) __builtin_trap();
    link->ClearRecepText();
    ReadJsonNumber(text, "x");
    link->m_appareil.ReadGeoComMeasure(text);
    link->m_appareil.ReadGeoComAngles(text);
    if (link->InfoLines.size() > size) __builtin_trap();
    return 0;
}
