// Replies of receivers and total stations read by their driver: a receiver's
// "SET"/"GET" reply after the keyword it repeats (the input up to its first
// line feed), the GeoCOM lock state and the Geotronics register 32; and the
// trace's mask of a Stonex caster login, which keeps the text's length.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StonexPages.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    static CRecepThreadInfo* link = new CRecepThreadInfo;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto cut = input.find('\n');
    const std::string keyword = input.substr(0, cut);
    const std::string rest = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    for (bool translate : {false, true}) {
        std::string reply = rest;
        CAppareil::ReadSetGetReply(keyword, reply, translate);
        if (reply.size() > rest.size() && reply.size() > 64) __builtin_trap();
    }
    if (MaskStonexSecrets(input).size() != input.size()) __builtin_trap();
    CAppareil::ReplyCodeText(input);
    int state = 0;
    CAppareil::ReadLockState(input, state);
    link->m_appareil.m_pRecepInfo = link;
    link->m_appareil.ReadRegister32(input);
    return 0;
}
