// Command templates as a driver file carries them: the first byte chooses the
// device family and the flow protocol, the rest is the template, expanded
// the way a link expands it before it is sent.
#include "instruments/CLocalVariables.h"
#include "instruments/CommandTemplate.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static LocalVariableList variables = [] {
        LocalVariableList list;
        list.push_back(std::make_unique<CLocalVariables>(*CLocalVariables::Parse("g;CANAL;Canal;*3.0;12;1")));
        return list;
    }();
    const std::uint16_t family = data[0] % 22;
    const std::uint16_t protocol = (data[0] >> 3) % 27;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string missing;
    ExpandLocalVariableRefs(variables, text, &missing);
    DecodeHexEscapes(text);
    ReplaceBCC(text, family, protocol);
    ReplaceBCCGPS(text, family);
    for (const std::string& element : SplitSequence(text)) {
        CSendMessage message;
        ParseSequenceElement(element, "OK", message);
        DecodeHexEscapes(message.Command);
        ReplaceGmax(message.Command, data[0]);
        ReplaceBCC(message.Command, family, protocol);
        ReplaceBCCGPS(message.Command, family);
        TraceForm(message.Command);
    }
    ComputeSocketBCC(text);
    CLocalVariables::Parse(text);
    return 0;
}
