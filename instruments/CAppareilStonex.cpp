// The exchanges of a Stonex receiver's status pages: one "GET," query per
// line, and the "SET," maintenance commands, each its key and CR LF awaited
// for the key in the reply.
#include "instruments/CAppareil.h"

#include "instruments/StatusMessages.h"
#include "instruments/StonexPages.h"
#include "settings/XMessageHook.h"

namespace {

constexpr std::uint32_t kReplyMs = 2000;

} // namespace

bool CAppareil::StonexQueryValue(const std::string& key, const std::string& label, bool translate,
                                 std::string& line) {
    std::string text;
    if (!SendSequence((key + "0xDH0xAH").c_str(), key.c_str(), true, kReplyMs, &text)) return false;
    // A refused query shows its error as the value.
    ReadSetGetReply(key, text, translate);
    if (key == kStonexCasterLogin) text = MaskedSecret(text);
    line = label + text;
    return true;
}

int CAppareil::StonexCommand(const std::string& key) {
    std::string text;
    if (!SendSequence((key + "0xDH0xAH").c_str(), key.c_str(), true, kReplyMs, &text)) return -1;
    if (ReadSetGetReply(key, text, true)) return 1;
    LinkMessage(kMbIconInformation, text);
    return 0;
}
