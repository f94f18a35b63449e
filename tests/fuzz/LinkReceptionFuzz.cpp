// Bytes from an instrument line: the first byte chooses the end-of-message
// character and the flow protocol, the next ones the sizes of the reads in
// which the rest arrives; the link cuts them into messages as its reception
// thread would, and what it hands over is read now and then.
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    kst::fuzz::ScratchFolder();
    static CRecepThreadInfo* link = [] {
        auto* l = new CRecepThreadInfo;
        l->CreateEvents(0x7FFF, false);
        return l;
    }();
    link->Port.RecvCount = 0;
    link->ClearRecepText();
    link->CMDEofChar = data[0] & 0x80 ? data[0] : 0;
    link->FluxProtocol = data[0] & 1 ? 19 : 2;
    link->FormatFichier = data[0] & 2 ? 10 : 0;
    link->Port.bRaw = data[0] & 4 ? 1 : 0;
    const std::size_t chunk = 1 + data[1] * 40u;
    std::size_t pos = 2;
    while (pos < size) {
        const std::size_t n = std::min(chunk, size - pos);
        link->Port.AddReceived(link, static_cast<int>(n), reinterpret_cast<const char*>(data) + pos);
        pos += n;
        if (pos % 3 == 0) {
            std::string text;
            link->GetRecepText(text, true);
        }
        if (link->Port.RecvCount > CRS232::kRecvBufferSize) __builtin_trap();
    }
    return 0;
}
