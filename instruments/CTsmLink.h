// The data-collector pipes of a main link: the message pipe the data
// collector writes to this program and the command pipe this program writes
// to it. Here both are Unix-domain message sockets (SOCK_SEQPACKET, so that a
// message stays whole) in the user's runtime folder; the link counts as a
// data-collector link exactly while both are open.
#pragma once

#include <cstdint>
#include <filesystem>

class CTsmLink {
public:
    CTsmLink() = default;
    ~CTsmLink() { Close(); }
    CTsmLink(const CTsmLink&) = delete;
    CTsmLink& operator=(const CTsmLink&) = delete;

    bool IsOpen() const { return hMsgPipe >= 0 && hCmdPipe >= 0; }
    // Closes the open pipe ends; always true.
    bool Close();

    int hMsgPipe = -1;
    int hCmdPipe = -1;
    // True when this program started the data collector, which then alone
    // may be ended by it.
    bool m_bStartedHere = false;
};

class CRecepThreadInfo;

// "$XDG_RUNTIME_DIR/Quorvane/<name>", the folder made for the user alone.
std::filesystem::path LinkPipePath(const char* name);

// Connects both pipes of a running data collector; false, both closed,
// when either cannot be reached.
bool OpenTsmLink(CTsmLink& tsm);

// The pipe loops of a link thread: the data collector's, and the relay
// pipe's, which serves one companion program at a time.
void RunTsmPipeLoop(CRecepThreadInfo& link);
void RunRelayPipeLoop(CRecepThreadInfo& link);
