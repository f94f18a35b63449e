// The status pages of a Stonex receiver: the "GET," queries each page lists,
// in order, with the string-table label of each line and whether the value
// is a code to translate; and the "SET," maintenance commands with the page
// shown after each.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct XStonexQuery {
    const char* key;
    std::uint32_t labelId;
    bool translate;
};

enum class XStonexPage { kDevice, kGps, kNetwork, kRadio };

std::span<const XStonexQuery> StonexPageQueries(XStonexPage page);

struct XStonexCommand {
    const char* key;
    XStonexPage pageAfter;
};
inline constexpr XStonexCommand kStonexDisconnectNetwork{"SET,NETWORK.DISCONNECT", XStonexPage::kNetwork};
inline constexpr XStonexCommand kStonexReconnectNetwork{"SET,NETWORK.RECONNECT", XStonexPage::kNetwork};
inline constexpr XStonexCommand kStonexResetNetwork{"SET,NETWORK.RESET", XStonexPage::kNetwork};
inline constexpr XStonexCommand kStonexResetRadio{"SET,RADIO.RESET", XStonexPage::kRadio};
inline constexpr const char* kStonexSelfCheck = "SET,DEVICE.SELF_CHECK";

// The query whose value is the receiver's caster login ("user:password"):
// never shown nor traced in clear.
inline constexpr const char* kStonexCasterLogin = "GET,NETWORK.MOUNTPOINTUSERPASS";
// A text with the value of every caster login reply or command in it
// replaced by one asterisk per character (a trace line of the link).
std::string MaskStonexSecrets(std::string text);
