// The caster side of the GNSS corrections: the caster's source table, the
// check that the chosen mount point is offered, the encoded credentials of
// the requests and the CRC that closes framed corrections.
#pragma once

#include "instruments/NtripCasterAddress.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CRecepThreadInfo;
struct CHiTargetGPRSParameters;

namespace platform::io {
class TcpSocket;
}

// The first NTRIP counter of a link once its caster is gone: it closed the
// connection, or it sent nothing for kCasterSilenceMs while it owed an answer
// (the receiver's corrections are then older than the view's correction-age
// bar shows); any other value is the socket's error.
inline constexpr std::uint32_t kCasterClosed = ENOTCONN;
inline constexpr std::uint32_t kCasterSilent = ETIMEDOUT;
inline constexpr std::uint64_t kCasterSilenceMs = 10000;
// The first NTRIP counter once the caster, asked again, refused the request.
inline constexpr std::uint32_t kCasterRefused = EACCES;

// Fetches the source table of the caster at host:port (port as decimal
// text): each piece received becomes one element of lines. False, after the
// system's text of the error, when the caster cannot be reached; the answer
// is bounded (a caster that never stops sending is cut at 16 MiB).
bool GetNtripSourceTable(const std::string& host, const std::string& port, std::vector<std::string>& lines);

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string Base64Encode(std::string_view bytes);
// The caster account of a Hi-Target receiver's GPRS record: the Base64 of
// text ("user:password") in the credential field when it fits in 29
// characters, else its first 28 there, the long-form mark and the rest (at
// most 30) in the extension. The record's length to send, 160 or 190.
std::size_t SetGprsCredentialField(CHiTargetGPRSParameters& record, const std::string& text);
// Base64 of "user:password" (empty for an empty user and password); at most
// size - 1 characters and a NUL in output; the length of the full encoding.
std::size_t EncodeNtripCredentials(char* output, std::size_t size, const std::string& user,
                                   const std::string& password);

// The two prefixes the maker's own caster expects before the user name and
// the password: two capital letters each, the first of each from the day of
// the month (1 to 31), the second from the day of the week (0 Sunday). The
// dated form serves tests; the other takes today's local date.
void MakeCasterDayCodes(int dayOfMonth, int dayOfWeek, std::string& first, std::string& second);
void MakeCasterDayCodes(std::string& first, std::string& second);

// The mount-point request of an NTRIP version 1 client; extra (the link's
// third NTRIP text) follows the blank line.
std::string BuildMountPointRequest(const std::string& mountPoint, const std::string& user,
                                   const std::string& password, const std::string& extra);

// Whether the caster can be reached, and when not, whether the machine has
// no network at all (the Internet is missing) or the caster, or its name,
// fails while the network stands. error receives the socket's error.
enum class CasterReach { kReached, kNoNetwork, kUnknownHost, kDown };
CasterReach ReachCaster(const std::string& host, int port, int& error);
// The judgement alone: the name did not resolve, the connection's error,
// whether the machine has any route out.
CasterReach JudgeCasterFailure(bool unresolved, int connectError, bool hasNetwork);
// What the user is told of a caster that cannot be reached (French).
std::string CasterUnreachableText(CasterReach reach, const std::string& host, int port, int error);
// The French text of a socket error met on a caster's connection.
std::string CasterErrorText(int error);

// What the correction stream's failure message says of the link: its caster
// gone, corrections the receiver did not take, or a position the caster did
// not take, in that order; empty when the link's NTRIP counters hold none.
std::string NtripFailureText(const CRecepThreadInfo& link);

// One more position decoded on the GNSS link: every sixth (the decoder
// counts them) becomes the text sent to the caster, and the stream is asked
// to send it unless a base-start command holds the link. True when queued.
bool QueuePositionForCaster(CRecepThreadInfo& link);

// The caster's answer to a mount-point request takes the client when it
// holds 12 bytes or more and begins "ICY 200 OK" (a bare "ICY 200 OK",
// without its line end, is no answer at all).
bool IsCasterAnswerAccepted(std::string_view answer);
// What the user is told of any other answer: its text, without the line
// end, cut at 511 characters.
std::string CasterRefusalText(std::string_view answer);

// Connects the link's caster socket to host:port, sends the request and
// waits for the caster's "ICY 200 OK"; on any failure the socket is closed
// and errorOut says why, in French. An empty request (a plain TCP source)
// only connects: nothing is sent and no answer awaited.
bool OpenCasterConnection(platform::io::TcpSocket& socket, const std::string& host, int port,
                          const std::string& request, std::string& errorOut);

// The mount-point request to the caster, the position last (as
// BuildMountPointRequest); empty for a plain TCP source.
std::string CasterRequest(const XNtripCasterAddress& caster, const std::string& position);
// The stream's own connection again to the caster it lost: as
// OpenCasterConnection, but every wait ends as soon as cancelFd (the
// stream's stop event, -1 for none) polls readable, and errorOut says only
// what failed (the caster's refusal or the socket's error), the machine's
// network not being probed on every attempt.
// refused tells a caster that answered and refused the request (its account
// or its mount point) from one that could not be reached.
bool ReopenCasterConnection(platform::io::TcpSocket& socket, const XNtripCasterAddress& caster,
                            const std::string& position, int cancelFd, std::string& errorOut,
                            bool* refused = nullptr);

// The lines of a source table, a line cut between two chunks made whole
// again (a CR before each LF dropped, empty lines skipped).
std::vector<std::string> SourceTableLines(const std::vector<std::string>& chunks);

// The caster's own mount points: the table's stream ("STR") rows only, none
// of the HTTP answer's lines nor the caster and network rows.
std::vector<std::string> SourceTableStreams(const std::vector<std::string>& chunks);

// A stream row as the user chooses it: its mount point, identifier and
// format ("MOUNT1 — Paris — RTCM 3.2").
std::string StreamRowLabel(const std::string& row);

// The lookup of the source table's stream rows ("CASTER Table source"): the
// chosen row's index, -1 when cancelled. The window layer installs it;
// without one the choice counts as cancelled.
using XSourceTableChooser = std::function<int(const std::vector<std::string>& lines)>;
void SetSourceTableChooser(XSourceTableChooser chooser);

// True when the mount point stands (case counts) as the second field of a
// stream row, or the user picked a row, whose mount point replaces it.
bool CheckMountPoint(std::string& mountPoint, const std::vector<std::string>& chunks);

// The reflected CRC-32 (0xEDB88320) from 0, without final inversion.
std::uint32_t Crc32Update(std::uint32_t crc, std::uint8_t byte);
std::uint32_t Crc32(std::size_t count, const std::uint8_t* bytes);
