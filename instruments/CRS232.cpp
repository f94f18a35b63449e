#include "instruments/CRS232.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/RS232Section.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace {

bool IsComName(const std::string& name, int& number) {
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return false;
    std::size_t end = 3;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == 3) return false;
    // "COM3:" names the same port as "COM3".
    if (end != name.size() && !(end + 1 == name.size() && name[end] == ':')) return false;
    number = std::atoi(name.c_str() + 3);
    return number > 0;
}

} // namespace

CRS232::CRS232() {
    ReadKeyRS232(*this);
}

CRS232::~CRS232() {
    Close();
}

void CRS232::CopySettingsFrom(const CRS232& other) {
    PortName = other.PortName;
    Dcb = other.Dcb;
    std::copy(std::begin(other.ReadTimeOut), std::end(other.ReadTimeOut), std::begin(ReadTimeOut));
}

std::string CRS232::DevicePath(const std::string& portName) {
    if (!portName.empty() && portName[0] == '/') return portName;
    int number = 0;
    if (!IsComName(portName, number)) return {};
    std::string key = ".\\Initialisation\\Ports\\COM" + std::to_string(number);
    if (auto path = settings::ReadSectionText(key); path && !path->empty()) return *path;
    return "/dev/ttyS" + std::to_string(number - 1);
}

namespace {

CRS232::SettingsQuestion& TheSettingsQuestion() {
    static CRS232::SettingsQuestion question;
    return question;
}

CRS232::BluetoothQuestion& TheBluetoothQuestion() {
    static CRS232::BluetoothQuestion question;
    return question;
}

} // namespace

void CRS232::SetSettingsQuestion(SettingsQuestion question) {
    TheSettingsQuestion() = std::move(question);
}

void CRS232::SetBluetoothQuestion(BluetoothQuestion question) {
    TheBluetoothQuestion() = std::move(question);
}

bool CRS232::Open(bool askSettings, CRecepThreadInfo* link) {
    bIsBluetooth = 0;
    if (PortName != "BLUETOOTH") {
        RecvCount = 0;
        if (askSettings && TheSettingsQuestion() && !TheSettingsQuestion()(*this)) return false;
        const std::string device = DevicePath(PortName);
        auto fail = [&](const char* format, unsigned style) {
            std::string text = FillMessage(format, {PortName + " (" + (device.empty() ? "?" : device) + ")"});
            if (m_serial.Error()) text += "\n" + platform::io::FormatSystemError(m_serial.Error());
            LinkMessage(style, text);
            m_serial.Close();
            return false;
        };
        if (device.empty() || !m_serial.Open(device))
            return fail("Impossible d'ouvrir le port %s", kMbIconInformation);
        auto line = Dcb.ToSerialLine();
        if (!line || !m_serial.Apply(line->tio, line->dtr, line->rts))
            return fail("Impossible de paramétrer le port %s", kMbIconError);
        return true;
    }
    if (!link) return false;
    bIsBluetooth = 1;
    try {
        int channel = platform::io::FindSerialPortChannel(link->CMDCOOMAdresseBluetooth);
        if (channel < 0 && TheBluetoothQuestion()) {
            if (!TheBluetoothQuestion()(*link)) return false;
            // The chosen device stays the link's for the next opening.
            link->WritePilotFile();
            channel = platform::io::FindSerialPortChannel(link->CMDCOOMAdresseBluetooth);
        }
        const std::string address = link->CMDCOOMAdresseBluetooth;
        if (channel < 0) {
            LinkMessage(kMbIconInformation,
                        FillMessage("Impossible de se connecter en bluetooth à %s", {address}));
            return false;
        }
        auto socket = platform::io::BluetoothSocket::Create(
            address, channel, [](const std::string& text) { SlatevMsg("%s", text.c_str()); });
        socket->Connect();
        pBtSocket = std::move(socket);
        return true;
    } catch (const platform::io::BluetoothException& e) {
        LinkMessage(kMbIconInformation, e.what());
        return false;
    }
}

void CRS232::Close() {
    if (pBtSocket) {
        pBtSocket->Close();
        pBtSocket.reset();
    } else {
        m_serial.Close();
    }
    RecvCount = 0;
}

bool CRS232::IsOpen() const {
    return pBtSocket ? pBtSocket->GetHandle() >= 0 : m_serial.IsOpen();
}

int CRS232::Descriptor() const {
    return pBtSocket ? pBtSocket->GetHandle() : m_serial.Descriptor();
}

int CRS232::Write(const char* bytes, std::uint32_t count, std::uint32_t* written) {
    if (written) *written = 0;
    if (count == 0) return 1;
    if (IsLinkTrace()) {
        if (m_pOwner)
            m_pOwner->Trace(">> ", std::string_view(bytes, count));
        else
            LinkReport(">> " + TraceForm(std::string_view(bytes, count)) + "\n");
    }
    if (bIsBluetooth || pBtSocket) {
        try {
            if (!pBtSocket)
                throw platform::io::BluetoothException("Tentative d'écrire sur une connexion fermée");
            pBtSocket->Write(bytes, count);
            if (written) *written = count;
            return 1;
        } catch (const platform::io::BluetoothException& e) {
            LastError = static_cast<std::uint32_t>(e.Error());
            return 0;
        }
    }
    std::size_t done = 0;
    if (!m_serial.Write(bytes, count, std::chrono::milliseconds(5000), &done)) {
        LastError = static_cast<std::uint32_t>(m_serial.Error());
        return 0;
    }
    if (written) *written = static_cast<std::uint32_t>(done);
    return 1;
}

int CRS232::WriteText(const char* bytes, std::uint32_t count, std::uint32_t* written) {
    if (written) *written = 0;
    std::string text(bytes, count);
    if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
    if (text.empty()) return 1;
    if (text.size() >= 4 && text.compare(0, 4, "INIT") == 0) {
        if (pBtSocket || !m_serial.SendBreak(std::chrono::milliseconds(1000))) {
            LastError = static_cast<std::uint32_t>(m_serial.Error());
            return 0;
        }
        if (written) *written = 1;
        return 1;
    }
    std::string out(bytes, count);
    if (out.size() >= 2 && out[out.size() - 2] == 4) out.back() = 0;
    std::chrono::milliseconds timeout(20000);
    if (text.compare(0, 4, "ZERO") == 0) {
        out = std::string("\x00\x0D\x0A", 3);
        timeout = std::chrono::milliseconds(2000);
    }
    if (pBtSocket) {
        try {
            pBtSocket->Write(out.data(), out.size());
            if (written) *written = static_cast<std::uint32_t>(out.size());
            return 1;
        } catch (const platform::io::BluetoothException& e) {
            LastError = static_cast<std::uint32_t>(e.Error());
            return 0;
        }
    }
    std::size_t done = 0;
    const bool ok = m_serial.Write(out.data(), out.size(), timeout, &done);
    if (written) *written = static_cast<std::uint32_t>(done);
    if (!ok) LastError = static_cast<std::uint32_t>(m_serial.Error());
    return ok ? 1 : 0;
}

bool CRS232::Append(CRecepThreadInfo* link, const char* bytes, std::size_t count, bool& handedOver) {
    while (count > 0) {
        if (RecvCount + count > kRecvLimit) {
            // Complete messages leave first; only a partial message longer
            // than the whole buffer is ever dropped.
            if (CutMessages(link, !handedOver, true)) handedOver = true;
            if (RecvCount >= kRecvLimit) {
                std::fprintf(stderr, "kestrane: %u received bytes without an end of message dropped\n",
                             RecvCount);
                RecvCount = 0;
            }
        }
        const std::size_t take = std::min(count, kRecvLimit - RecvCount);
        // A byte 0 is kept as it is: the cutter counts bytes, not characters.
        std::memcpy(RecvBuffer + RecvCount, bytes, take);
        RecvCount += static_cast<std::uint32_t>(take);
        bytes += take;
        count -= take;
    }
    return true;
}

bool CRS232::AddReceived(CRecepThreadInfo* link, std::int32_t count, const char* bytes) {
    bool handedOver = false;
    bool added = false;
    if (count > 0 && bytes) {
        Append(link, bytes, static_cast<std::size_t>(count), handedOver);
        added = true;
    }
    if (m_serial.IsOpen()) {
        char chunk[kRecvLimit];
        for (;;) {
            LastError = 0;
            long n = m_serial.Read(chunk, sizeof chunk);
            if (n < 0) {
                LastError = static_cast<std::uint32_t>(m_serial.Error());
                if (added) CutMessages(link, !handedOver);
                return false;
            }
            if (n > 0) {
                if (link) link->NoteBytesReceived();
                Append(link, chunk, static_cast<std::size_t>(n), handedOver);
                // A complete message leaves at once, not when the burst ends:
                // a reply awaited must not wait for the line to fall silent.
                if (CutMessages(link, !handedOver, true)) handedOver = true;
                added = true;
                continue;
            }
            // A burst is over when nothing more comes within 10 ms. A line
            // whose other side hung up polls ready for ever and reads
            // nothing: that is a failure of the line, not more to read.
            pollfd p{m_serial.Descriptor(), POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                    LastError = EIO;
                    if (added) CutMessages(link, !handedOver);
                    return false;
                }
                if (p.revents & POLLIN) continue;
            }
            break;
        }
    }
    if (added) CutMessages(link, !handedOver);
    return LastError == 0;
}

bool CRS232::HandleReceived(CRecepThreadInfo* link) {
    return CutMessages(link, true);
}

bool CRS232::CutMessages(CRecepThreadInfo* link, bool countUnread, bool holdBareCr) {
    if (!link) return false;
    if (!bRaw && RecvCount > 0) {
        std::size_t drop = 0;
        if (RecvCount >= 2 && RecvBuffer[0] == '\r' && RecvBuffer[1] == '\n')
            drop = 2;
        else if (RecvBuffer[0] == '\r' || RecvBuffer[0] == '\n')
            drop = 1;
        if (drop) {
            std::memmove(RecvBuffer, RecvBuffer + drop, RecvCount - drop);
            RecvCount -= static_cast<std::uint32_t>(drop);
        }
    }
    if (RecvCount == 0) return false;
    std::size_t end = 0; // bytes of the complete messages
    if (bRaw || (link->FormatFichier == links::kFamilyGps && link->FluxProtocol == links::kProtocolGpsChc)) {
        end = RecvCount;
    } else {
        const char eof = link->CMDEofChar ? static_cast<char>(link->CMDEofChar) : '\r';
        auto lastEnd = [&](std::size_t before) -> std::size_t {
            for (std::size_t i = before; i-- > 0;) {
                const char c = RecvBuffer[i];
                if (c == eof) return i + 1 < RecvCount && RecvBuffer[i + 1] == '\n' ? i + 2 : i + 1;
                if (c == 3 || c == 4 || c == 6) return i + 1;
            }
            return 0;
        };
        end = lastEnd(RecvCount);
        // A read that ends between a CR and its LF keeps that last line until
        // the LF comes (or the burst ends), so that the LF does not start the
        // next message and get trimmed away from its line.
        if (holdBareCr && end == RecvCount && eof == '\r' && RecvBuffer[end - 1] == '\r')
            end = lastEnd(RecvCount - 1);
        if (end == 0) return false;
    }
    HandOver(link, std::string(RecvBuffer, end), countUnread);
    std::memmove(RecvBuffer, RecvBuffer + end, RecvCount - end);
    RecvCount -= static_cast<std::uint32_t>(end);
    return true;
}

namespace {

// The whole messages of a text handed over: each ends with the link's end
// character or a control end (ETX, EOT, ACK).
std::uint64_t WholeMessages(const std::string& text, char eof) {
    std::uint64_t count = 0;
    for (const char c : text)
        count += c == eof || c == 3 || c == 4 || c == 6;
    return count;
}

} // namespace

void CRS232::HandOver(CRecepThreadInfo* link, const std::string& message, bool countUnread) {
    bool caughtUp = false;
    {
        std::lock_guard lock(link->RecepLock);
        if (link->RecepText.empty()) {
            link->m_unreadMessages = 0;
            link->RecepText = message;
            caughtUp = true;
        } else if (countUnread && !link->m_bNotifyDialog && ++link->m_unreadMessages >= 4) {
            // A fifth message nobody read: the newest message stands alone.
            // A dialog that keeps a field book reads all of it, however late.
            // Dropped by rule, never without a word: counted, and said once
            // the reader caught up, so that a flood is told once, whole.
            const char eof = link->CMDEofChar ? static_cast<char>(link->CMDEofChar) : '\r';
            const std::uint64_t dropped = WholeMessages(link->RecepText, eof);
            link->m_overflowBytes += link->RecepText.size();
            link->m_floodMessages += dropped;
            link->m_lostMessages += dropped;
            link->RecepText = message;
            link->m_unreadMessages = 0;
        } else {
            link->RecepText += message;
        }
    }
    // Said once the text is in place and the lock is free, so that a
    // receiver may read the text at once.
    if (caughtUp) link->TellLostMessages();
    if (link->NotifyByMessage)
        link->Post(CRecepThreadInfo::kMsgReceived);
    else if (platform::Event* e = link->WaitingReply ? link->hReplyEvent : link->hReceivedEvent)
        e->Set();
}

void CRS232::Acknowledge(CRecepThreadInfo* link) {
    if (!link) return;
    std::string ack = link->CMDAcquittement;
    DecodeLongEscapes(ack);
    auto textAllows = [&](bool slashes) {
        std::lock_guard lock(link->RecepLock);
        const std::string& t = link->RecepText;
        if (t.empty()) return false;
        if (slashes && t.compare(0, 2, "//") == 0) return false;
        return t[0] != '@' && t[0] != '?' && t[0] != '%';
    };
    switch (link->FluxProtocol) {
    case links::kProtocolAckNack:
        if (ack.empty())
            ack = std::string("\x06"
                              "006\x03\r",
                              6);
        break;
    case links::kProtocolGsi:
        if (!textAllows(true)) return;
        if (ack.empty()) ack = "?\r\n";
        break;
    case links::kProtocolDisto:
        if (!textAllows(false)) return;
        if (ack.empty()) ack = "cfm\r\n";
        break;
    default:
        return;
    }
    link->WritePort(ack.data(), static_cast<std::uint32_t>(ack.size()), nullptr);
}

int CRS232::GetPortNumber() const {
    auto digit = PortName.find_first_of("0123456789");
    if (digit == std::string::npos) return 1;
    return std::atoi(PortName.c_str() + digit);
}
