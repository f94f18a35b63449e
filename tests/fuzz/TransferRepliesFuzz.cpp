// An instrument's replies during a field-book transfer: the first byte picks
// the family, the second the transfer mode; then each byte 0xFF is a send
// notification (the next byte its success) and the bytes between them one
// reply.
#include "fielddata/TransferLines.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class QuietLink : public XTransferLink {
public:
    bool HasPendingCommand() override { return false; }
    void WaitTick() override {}
    void SendLine(const std::string&) override {}
    int Ask(const std::string&, unsigned int) override { return 6; }
    void ShowReply(const std::string&) override {}
    void ShowLine(const std::string&) override {}
    void TransferEnded() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const std::uint16_t families[] = {0, 1, 3, 7};
    QuietLink link;
    XTransferPacer pacer(link, families[data[0] % 4], data[1] % 8);
    pacer.Start({"L0", "L1", "L2", "L3", ""});
    std::string reply;
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] != 0xFF) {
            reply += static_cast<char>(data[i]);
            continue;
        }
        pacer.OnReply(reply);
        reply.clear();
        if (i + 1 < size) pacer.OnSendDone(data[++i] & 1);
    }
    pacer.OnReply(reply);
    return 0;
}
