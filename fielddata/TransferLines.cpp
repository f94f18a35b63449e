/*
 * Turns points into complete byte strings, framing and check characters included, and sends them
 * one at a time. The builders do not test their input, so CheckTransferPoints has to pass before
 * BuildTransferLines is called. The pacer then sends the first line in Start, and replies and send
 * notifications each may move it on through SendNextLine. The index, the count of owed
 * acknowledgements and the acknowledging flag are shared by these two paths, so that one line is
 * not moved past twice.
 */
#include "fielddata/TransferLines.h"

#include "instruments/CommandTemplate.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <cstdlib>
#include <limits>

using platform::text::Format;
using platform::text::ToCp1252;

namespace {

constexpr char kStx = 2, kEtx = 3, kEot = 4, kAck = 6, kNak = 21;
constexpr std::size_t kBlock = 128;
constexpr std::size_t kMaxName = 255;
constexpr std::uint16_t kNikonFamily = 7;

std::string Xor3(std::string_view covered) {
    return ComputeBCC(covered, kTransferTopcon);
}

std::string TopconEntry(const std::string& body) {
    // The check characters cover the body alone, not the STX before it, and stand ahead of the
    // ETX.
    return std::string(1, kStx) + body + Xor3(body) + kEtx + "\r\n";
}

// Keeps the cast in TopconNumber defined and its digits within the ten-character field:
// 2147483.647 passes, 2147483.648 does not, nor do NaN and infinity.
bool FitsMillimetres(double value) {
    return std::isfinite(value) && std::fabs(value) * 1000.0 < 2147483648.0;
}

} // namespace

// Each label is an entry of its own because the pacer sends one entry per step: two points make 1
// + 2 * 4 + 1 = 10 entries. 37 carries Y (north) and 38 X (east).
std::vector<std::string> BuildLabelLines(const std::string& area, const std::vector<XTransferPoint>& points) {
    std::vector<std::string> lines{"LI=" + ToCp1252(area)};
    for (const XTransferPoint& p : points) {
        lines.push_back("5=" + ToCp1252(p.name) + "\n");
        lines.push_back(Format("37=%.3lf\n", p.y));
        lines.push_back(Format("38=%.3lf\n", p.x));
        lines.push_back(Format("39=%.3lf\n", p.z));
    }
    lines.emplace_back();
    return lines;
}

// The format must take a string and three doubles in this order, as nothing here checks it against
// the arguments.
std::vector<std::string> BuildTopconPlainLines(const std::vector<XTransferPoint>& points,
                                               const std::string& format) {
    std::vector<std::string> lines;
    for (const XTransferPoint& p : points)
        lines.push_back(ToCp1252(Format(format.c_str(), p.name.c_str(), p.x, p.y, p.z)) + "\r\n");
    lines.push_back(std::string(1, kEot) + "\r\n");
    return lines;
}

std::vector<std::string> BuildNikonLines(const std::vector<XTransferPoint>& points) {
    std::vector<std::string> lines;
    // The check character covers the text with its trailing comma; the comma and CR LF after it
    // are not covered.
    auto add = [&lines](const std::string& t) { lines.push_back(t + ComputeBCC(t, kNikonFamily) + ",\r\n"); };
    add("A,01,");
    for (const XTransferPoint& p : points)
        add(ToCp1252(Format("G,%s, %.3lf, %.3lf, %.3lf,,", p.name.c_str(), p.x, p.y, p.z)));
    add("Z,");
    return lines;
}

// Millimetres are truncated, not rounded, and the sign replaces the leading zero: -12.3456 gives
// 12345, padded to "0000012345", then "-000012345".
std::string TopconNumber(double value) {
    const auto mm = static_cast<std::int64_t>(std::fabs(value) * 1000.0);
    std::string field = "0000000000" + std::to_string(mm);
    field = field.substr(field.size() - 10);
    if (field[0] == '0') field[0] = value < 0 ? '-' : '+';
    return field;
}

// The length is fixed: 2 + 10 for the name and three times 3 + 10 make 51, the figure
// BuildTopconBlocks reserves by. The name is cut after conversion to one byte per character, so
// names alike in their first ten characters arrive the same. The x label carries Y and the y label
// X.
std::string TopconRecord(const XTransferPoint& point) {
    std::string name = ToCp1252(point.name).substr(0, 10);
    name.resize(10, ' ');
    return "_+" + name + "_ x" + TopconNumber(point.y) + "_ y" + TopconNumber(point.x) + "_ z" +
           TopconNumber(point.z);
}

std::vector<std::string> BuildTopconBlocks(const std::vector<XTransferPoint>& points) {
    std::vector<std::string> lines;
    lines.push_back(std::string(1, kStx) + "F00F000" + kEtx + "\r\n");
    const std::string count = "0000" + std::to_string(points.size());
    lines.push_back(TopconEntry("TOPCON    +00001.000000100000-00" + count.substr(count.size() - 4) + "S"));
    std::string stream;
    stream.reserve(points.size() * 51);
    for (const XTransferPoint& p : points)
        stream += TopconRecord(p);
    // Records run on across block limits: three points make 153 characters, a full block and one
    // of 25 padded with blanks to 128. The digit added to each block counts 0 to 9 and starts
    // again, and is covered by the check characters.
    std::size_t block = 0;
    for (std::size_t at = 0; at < stream.size(); at += kBlock, ++block) {
        std::string body = stream.substr(at, kBlock);
        body.resize(kBlock, ' ');
        body += static_cast<char>('0' + block % 10);
        lines.push_back(TopconEntry(body));
    }
    lines.push_back(std::string(1, kStx) + kEot + kEtx + "\r\n");
    return lines;
}

std::string CheckTransferPoints(const std::vector<XTransferPoint>& points, bool topconBlocks) {
    for (const XTransferPoint& p : points) {
        if (ToCp1252(p.name).size() > kMaxName)
            return Format("Le nom du point %.40s... dépasse %zu caractères: rien n'a été transféré",
                          p.name.c_str(), kMaxName);
        if (topconBlocks && !(FitsMillimetres(p.x) && FitsMillimetres(p.y) && FitsMillimetres(p.z)))
            return Format("Les coordonnées du point %s dépassent 2147483.647 m: rien n'a été transféré",
                          p.name.c_str());
    }
    return {};
}

// The mode matters for Topcon alone: 5 gives plain lines, any other the blocks. On false, lines
// keeps what it held.
bool BuildTransferLines(std::uint16_t family, std::uint16_t mode, const std::string& area,
                        const std::vector<XTransferPoint>& points, std::vector<std::string>& lines) {
    switch (family) {
    case kTransferGeotronics:
    case kTransferSokkia:
        lines = BuildLabelLines(area, points);
        return true;
    case kTransferTopcon: {
        std::string plain = GetFormatString(53603);
        lines = mode == 5 ? BuildTopconPlainLines(points, plain.empty() ? "%s %.4lf,%.4lf,%.4lf" : plain)
                          : BuildTopconBlocks(points);
        return true;
    }
    case kTransferNikon:
        lines = BuildNikonLines(points);
        return true;
    default:
        return false;
    }
}

void XTransferPacer::Start(std::vector<std::string> lines) {
    m_lines = std::move(lines);
    m_nIndex = -1;
    m_nRepeats = 0;
    m_nAcksOwed = 0;
    m_bAcknowledges = false;
    m_bRunning = true;
    SendNextLine(true);
}

void XTransferPacer::Stop() {
    m_bRunning = false;
    m_lines.clear();
}

void XTransferPacer::Interrupt() {
    // The index counts from 0, the user's line number from 1.
    m_link.Ask(Format("Transfert interrompu à la ligne %d", m_nIndex + 1), kMbIconInformation);
    m_bRunning = false;
    m_link.TransferEnded();
}

void XTransferPacer::Finish() {
    // Cleared before the box opens, so that a reply or notification arriving meanwhile is ignored.
    m_bRunning = false;
    m_link.Ask("Fin du transfert", kMbIconInformation);
    m_link.TransferEnded();
}

// With advance the next line goes out with a fresh repeat count; without it the same line is sent
// again.
void XTransferPacer::SendNextLine(bool advance) {
    if (!m_bRunning) return;
    if (advance) {
        ++m_nIndex;
        m_nRepeats = 0;
    }
    if (m_nIndex >= static_cast<int>(m_lines.size())) {
        // The last line was taken (an instrument that acknowledges each
        // line): the transfer is over and a new one may start.
        Finish();
        return;
    }
    // A line never goes over a command still being sent: after about a
    // second the user may wait once more, then the transfer stops.
    int waits = 0;
    bool asked = false;
    // The question comes after 100 waits. A yes does not restart the count, so 900 more waits,
    // about nine seconds, remain before the transfer is interrupted.
    while (m_link.HasPendingCommand()) {
        if (waits == kAskAfterWaits && !asked) {
            asked = true;
            if (m_link.Ask("Problème de communication, Voulez-vous continuer?", kMbYesNo | kMbIconQuestion) !=
                kIdYes) {
                Interrupt();
                return;
            }
        }
        if (waits >= kMaxWaits) {
            Interrupt();
            return;
        }
        m_link.WaitTick();
        ++waits;
    }
    const std::string& line = m_lines[static_cast<std::size_t>(m_nIndex)];
    m_link.ShowLine(line);
    m_link.SendLine(line);
}

void XTransferPacer::OnReply(std::string_view text) {
    if (text.empty() || !m_bRunning) return;
    // Boxes and WaitTick pump messages, so a reply can arrive while another is being handled; it
    // is reported and dropped rather than moving the index in the middle of a send.
    if (m_bInReply) {
        m_link.Ask("Perte", kMbIconError);
        return;
    }
    m_bInReply = true;
    if (m_nFamily == kTransferTopcon || m_nFamily == kTransferNikon) {
        if (text[0] == kAck) {
            m_link.ShowReply("ACK");
            m_bAcknowledges = true;
            // The acknowledgement of a line its send notification already
            // moved past: the line after it is out and waits for its own.
            // Two lines out at once may be acknowledged in one reply.
            bool advance = false;
            // With one acknowledgement owed, a reply of two ACKs pays the debt with the first and
            // advances with the second. However many ACKs a reply holds, it sends at most one
            // line.
            for (const char c : text) {
                if (c != kAck) continue;
                if (m_nAcksOwed > 0)
                    --m_nAcksOwed;
                else
                    advance = true;
            }
            if (advance) SendNextLine(true);
        } else if (text[0] == kNak) {
            m_bAcknowledges = true;
            // The current line goes out again, and its ACK has to advance the transfer instead of
            // paying an old debt.
            m_nAcksOwed = 0;
            m_link.ShowReply("NACK");
            // Ten refusals of a line each send it again; the eleventh interrupts the transfer.
            if (++m_nRepeats > kMaxRepeats)
                Interrupt();
            else
                SendNextLine(false);
        }
    } else if (m_nMode == 3 || m_nMode == 4) {
        // In modes 3 and 4 the first line waits for a '*'. The mode then becomes 0, which lets
        // OnSendDone pace the remaining lines.
        if (text[0] == '*') {
            m_nMode = 0;
            SendNextLine(true);
        } else {
            m_link.Ask("* non reçue, erreur de protocole", kMbIconInformation);
        }
    }
    m_bInReply = false;
}

void XTransferPacer::OnSendDone(bool success) {
    if (!m_bRunning) return;
    if (!success) {
        m_link.Ask("Problème de transmission", kMbIconInformation);
        return;
    }
    // In other modes a finished send moves nothing; the next line waits for a reply.
    if (m_nMode != 0 && m_nMode != 5) return;
    if (m_nFamily == kTransferTopcon || m_nFamily == kTransferNikon) {
        // An instrument that acknowledges paces the lines itself; one that
        // has not yet is paced by the link, and the acknowledgement that
        // may still come for this line must not move on a second time.
        if (m_bAcknowledges) return;
        if (m_nIndex + 1 < static_cast<int>(m_lines.size())) ++m_nAcksOwed;
    }
    if (m_nIndex + 1 < static_cast<int>(m_lines.size()))
        SendNextLine(true);
    else
        Finish();
}
