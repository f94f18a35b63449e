// The lines a field book goes to an instrument in, by the maker's transfer
// format, and the pacing of their sending by the instrument's replies and
// the link's send notifications. No window here: the transfer dialog hands
// the link and the boxes in through XTransferLink.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One point to send: its name and plane coordinates (X east, Y north).
struct XTransferPoint {
    std::string name;
    double x = 0, y = 0, z = 0;
};

// "LI=<area>", then "5=", "37=", "38=", "39=" per point, then an empty entry.
std::vector<std::string> BuildLabelLines(const std::string& area, const std::vector<XTransferPoint>& points);
// "<name> x,y,z" CR LF per point, then EOT CR LF; format is the line's
// printf form (the string table's, checked by the caller).
std::vector<std::string> BuildTopconPlainLines(const std::vector<XTransferPoint>& points,
                                               const std::string& format = "%s %.4lf,%.4lf,%.4lf");
// "A,01,", a "G,..." line per point and "Z,", each with its check character.
std::vector<std::string> BuildNikonLines(const std::vector<XTransferPoint>& points);
// The first entry, the header with the count, the 128-character data blocks
// and the end entry.
std::vector<std::string> BuildTopconBlocks(const std::vector<XTransferPoint>& points);
// One 51-character record and one 10-character number field of the blocks.
std::string TopconRecord(const XTransferPoint& point);
std::string TopconNumber(double value);

// Why the points cannot go, naming the first that cannot (empty when they
// can): a name longer than 255 bytes, or, in the TOPCON blocks, a coordinate
// whose millimetres do not fit 32 bits.
std::string CheckTransferPoints(const std::vector<XTransferPoint>& points, bool topconBlocks);

// The device families that have a transfer format.
enum : std::uint16_t {
    kTransferGeotronics = 0,
    kTransferSokkia = 1,
    kTransferTopcon = 3,
    kTransferNikon = 7
};
// The lines for the family and transfer mode; false (nothing built) for a
// family without format ("Format non supporté").
bool BuildTransferLines(std::uint16_t family, std::uint16_t mode, const std::string& area,
                        const std::vector<XTransferPoint>& points, std::vector<std::string>& lines);

// What the pacing needs of the link and of the user.
class XTransferLink {
public:
    virtual ~XTransferLink() = default;
    virtual bool HasPendingCommand() = 0;
    // One wait of about 10 ms, the user-interface messages pumped meanwhile.
    virtual void WaitTick() = 0;
    virtual void SendLine(const std::string& line) = 0;
    virtual int Ask(const std::string& text, unsigned int type) = 0;
    // The status texts of the dialog: the last reply and the line sent.
    virtual void ShowReply(const std::string& text) = 0;
    virtual void ShowLine(const std::string& line) = 0;
    // OK enabled again: the transfer ended or stopped.
    virtual void TransferEnded() = 0;
};

class XTransferPacer {
public:
    static constexpr int kMaxRepeats = 10;
    // Waits of 10 ms before the question, and in all.
    static constexpr int kAskAfterWaits = 100;
    static constexpr int kMaxWaits = 1000;

    XTransferPacer(XTransferLink& link, std::uint16_t family, std::uint16_t mode)
        : m_link(link), m_nFamily(family), m_nMode(mode) {}

    void Start(std::vector<std::string> lines);
    bool Running() const { return m_bRunning; }
    std::uint16_t Mode() const { return m_nMode; }
    int Index() const { return m_nIndex; }
    // The instrument's reply (WM_USER+2), as the link received it.
    void OnReply(std::string_view text);
    // The link's send notification (WM_USER+3).
    void OnSendDone(bool success);
    void Stop();

private:
    void SendNextLine(bool advance);
    void Interrupt();
    void Finish();

    XTransferLink& m_link;
    std::uint16_t m_nFamily;
    std::uint16_t m_nMode;
    std::vector<std::string> m_lines;
    int m_nIndex = -1;
    int m_nRepeats = 0;
    // Modes 0 and 5 of the families that acknowledge: lines the send
    // notification moved past before their ACK came, and whether the
    // instrument was heard acknowledging at all.
    int m_nAcksOwed = 0;
    bool m_bAcknowledges = false;
    bool m_bRunning = false;
    bool m_bInReply = false;
};
