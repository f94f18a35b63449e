// The TCP sockets of a SOCKET link: the client connection, which hands what
// it receives to the link by the text protocol of the link's family (the
// "@" lines of one maker's stations, the companion program's JSON texts, or
// plain blocks), and the listening server that takes one peer into it.
//
// Both are watched on the interface thread's event loop: they are opened,
// notified and closed there. Sending may come from any thread.
#pragma once

#include "platform/io/TcpSocket.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRecepThreadInfo;
class QSocketNotifier;

class CClientSocket {
public:
    CClientSocket();
    ~CClientSocket();
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // Connects within the time-out and starts the notifications.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs = 5000);
    // The notifications of a socket already connected (an accepted peer).
    void StartNotifications();
    // What arrived: at most 999 bytes of text, handed on by family.
    void OnReceive();
    // The text up to its first NUL; with "#BCC#" after its first character,
    // the text before it, its check and a CR. False when the send failed.
    bool SendText(const char* text);
    // The "@" line protocol; true when a line was handled.
    bool HandleAtLines(const std::string& text);
    // The companion program's JSON text; 1 when it became the received text.
    std::int32_t HandleJsonText(const std::string& text);
    void ShutdownAndClose();
    bool IsOpen() const { return m_socket.IsOpen(); }
    platform::io::TcpSocket& Socket() { return m_socket; }

    CRecepThreadInfo* m_pOwner = nullptr;

private:
    platform::io::TcpSocket m_socket;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::mutex m_sendLock;
    // The companion's bytes not yet a whole text.
    std::string m_companionBytes;
};

class CServerSocket {
public:
    CServerSocket();
    ~CServerSocket();
    CServerSocket(const CServerSocket&) = delete;
    CServerSocket& operator=(const CServerSocket&) = delete;

    // Listens on the allowed peer's side only: the loopback address for a
    // peer on this machine, else every address; accepts that peer alone.
    bool Listen(std::uint16_t port, const std::string& allowedPeer, int backlog = 5);
    // A peer knocks: the allowed one is taken into the client socket.
    void OnAccept();
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    std::uint16_t LocalPort() const { return m_socket.LocalPort(); }

    CClientSocket* m_pClient = nullptr;

private:
    platform::io::TcpSocket m_socket;
    std::string m_allowed;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The companion's whole texts at the head of what arrived, in order, taken
// out of it: each JSON object from its brace to the one that closes it
// (braces within strings do not count), or a text of another form up to an
// EOT or the next object. An object not yet closed stays for the next read.
std::vector<std::string> TakeCompanionTexts(std::string& bytes);

// A JSON number after "key": its colon, then blanks and an opening quote
// skipped; 0 when the key is absent or no number follows.
double ReadJsonNumber(const std::string& text, const char* key, bool* found = nullptr);
