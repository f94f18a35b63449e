// One command for an instrument with the reply it expects, as a link
// exchanges it: the sender fills it, the link thread writes it, waits for the
// reply and leaves the result in Status and Matched.
#pragma once

#include <cstdint>
#include <string>

class CSendMessage {
public:
    // Results of an exchange.
    enum errorMsg : std::uint32_t {
        kDone = 0,
        kNoMatch = 1,
        kWriteFailed = 2,
        kTimeOut = 3,
        kCancelled = 4,
        kAborted = 5,
        kAbandoned = 6,
    };
    static constexpr std::uint32_t kDefaultTimeOut = 2000;

    bool operator==(const CSendMessage&) const = default;

    std::uint32_t Status = kDone;
    // The bytes to send.
    std::string Command;
    std::string Label;
    // Up to five expected texts separated by CR LF; "*" matches any reply in
    // the link thread's wait.
    std::string Reply;
    std::uint32_t TimeOut = kDefaultTimeOut;
    std::uint32_t Delay = 0; // kept from "#delay#"; nothing waits for it
    std::uint32_t Tries = 1;
    std::uint8_t IsMessage = 0;
    std::uint8_t WaitReply = 1;
    // 1-based index of the expected text that matched, 0 for none.
    std::uint16_t Matched = 0;
};
