// The command-template language of the driver files: hexadecimal escapes,
// block checks, the request number and the splitting of a template into a
// sequence of commands with their reply, time-out and label.
//
// Everything here works on the 8-bit bytes of a text and on nothing else, so
// that the same template gives the same bytes on any thread.
#pragma once

#include "instruments/CSendMessage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "0x", one or two hexadecimal digits (or none: byte 0) and "H" become that
// byte; any other "0x" stays as it is.
void DecodeHexEscapes(std::string& text);
// "0x", any characters up to the next "H", read as a hexadecimal number of
// which the low byte is used (replies to wait for, acknowledgements). A run
// that holds anything but hexadecimal digits stays as it is.
void DecodeLongEscapes(std::string& text);
// "#GMAX#" after the first character becomes "," and the value, or goes
// when the value is 0.
void ReplaceGmax(std::string& text, std::uint8_t value);

// The block check of the bytes before "#BCC#": three decimal digits of the
// exclusive-or, or one character for NIKON.
std::string ComputeBCC(std::string_view bytes, std::uint16_t family);
// Replaces the first "#BCC#" (removes it for a TOPCON speaking LN100).
void ReplaceBCC(std::string& text, std::uint16_t family, std::uint16_t protocol);
// "*" and the hexadecimal exclusive-or of the bytes after the first.
std::string ComputeBCCGPS(std::string_view bytes, std::uint16_t family);
void ReplaceBCCGPS(std::string& text, std::uint16_t family);
// The socket texts' check: the byte sum modulo 256 in two lower-case digits.
std::string ComputeSocketBCC(std::string_view bytes);

// The commands of a sequence: cut at "|", "§" (byte 0xA7) standing for a
// literal bar inside one command.
std::vector<std::string> SplitSequence(std::string_view templ);
// Reads the markers of one element into message (Command, Reply, TimeOut,
// Delay, Label, IsMessage); the sequence's reply stands when the element has
// no "#wait#". Command is the element's text up to its first marker; the
// later steps (variables, escapes, checks) are the sender's.
void ParseSequenceElement(std::string_view element, std::string_view sequenceReply, CSendMessage& message);

// The link trace form of bytes: CR as "CR", LF as "LF", printable bytes as
// they are, every other byte as "(%02X)".
std::string TraceForm(std::string_view bytes, bool keepLineEnds = false);
