#include "instruments/CommandTemplate.h"
#include "instruments/LinkKinds.h"

#include <cstdio>
#include <cstdlib>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The low byte of the hexadecimal digits of run; false when run holds
// anything else.
bool HexByte(std::string_view run, unsigned char& out) {
    unsigned value = 0;
    for (char c : run) {
        int d = HexDigit(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<unsigned>(d);
    }
    out = static_cast<unsigned char>(value & 0xFF);
    return true;
}

void DecodeEscapes(std::string& text, std::size_t maxDigits) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t x = text.find("0x", pos);
        if (x == std::string::npos) break;
        out.append(text, pos, x - pos);
        std::size_t h = text.find('H', x + 2);
        unsigned char byte = 0;
        if (h != std::string::npos && h - (x + 2) <= maxDigits &&
            HexByte(std::string_view(text).substr(x + 2, h - x - 2), byte)) {
            out += static_cast<char>(byte);
            pos = h + 1;
        } else {
            out += "0x";
            pos = x + 2;
        }
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

std::size_t NumberAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return end;
}

std::uint32_t ReadUnsigned(std::string_view text, std::size_t pos) {
    std::uint64_t value = 0;
    for (std::size_t i = pos; i < NumberAt(text, pos); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

void DecodeHexEscapes(std::string& text) {
    DecodeEscapes(text, 2);
}

void DecodeLongEscapes(std::string& text) {
    DecodeEscapes(text, std::string::npos);
}

void ReplaceGmax(std::string& text, std::uint8_t value) {
    std::size_t at = text.find("#GMAX#", 1);
    if (at == std::string::npos) return;
    text.replace(at, 6, value ? "," + std::to_string(value) : std::string());
}

std::string ComputeBCC(std::string_view bytes, std::uint16_t family) {
    if (family == links::kFamilyNikon) {
        unsigned sum = 0;
        std::size_t i = (!bytes.empty() && bytes[0] == 1) ? 1 : 0;
        for (; i < bytes.size(); ++i) {
            sum += static_cast<unsigned char>(bytes[i]);
            if (bytes[i] == 3) break;
        }
        return std::string(1, static_cast<char>(sum % 64 + 32));
    }
    unsigned x = 0;
    for (char c : bytes)
        x ^= static_cast<unsigned char>(c);
    char out[4];
    std::snprintf(out, sizeof out, "%03u", x);
    return out;
}

void ReplaceBCC(std::string& text, std::uint16_t family, std::uint16_t protocol) {
    std::size_t at = text.find("#BCC#");
    if (at == std::string::npos) return;
    std::string check;
    if (!(family == links::kFamilyTopcon && protocol == links::kProtocolLn100))
        check = ComputeBCC(std::string_view(text).substr(0, at), family);
    text.replace(at, 5, check);
}

std::string ComputeBCCGPS(std::string_view bytes, std::uint16_t family) {
    const bool gnss = family == links::kFamilyGps;
    std::size_t start = 1;
    if (bytes.size() >= 2 && bytes[1] == '$' && gnss) start = 2;
    unsigned x = 0;
    for (std::size_t i = start; i < bytes.size(); ++i)
        x ^= static_cast<unsigned char>(bytes[i]);
    char out[8];
    std::snprintf(out, sizeof out, (gnss || family == links::kFamilyTsm) ? "*%02X" : "*%03X", x);
    return out;
}

void ReplaceBCCGPS(std::string& text, std::uint16_t family) {
    std::size_t at = text.find("#BCCGPS#");
    if (at == std::string::npos) return;
    text.replace(at, 8, ComputeBCCGPS(std::string_view(text).substr(0, at), family));
}

std::string ComputeSocketBCC(std::string_view bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    char out[3];
    std::snprintf(out, sizeof out, "%02x", sum % 256);
    return out;
}

std::vector<std::string> SplitSequence(std::string_view templ) {
    std::vector<std::string> elements;
    std::size_t pos = 0;
    for (;;) {
        std::size_t bar = templ.find('|', pos);
        std::string element(
            templ.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos));
        for (char& c : element)
            if (c == '\xA7') c = '|';
        elements.push_back(std::move(element));
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    return elements;
}

void ParseSequenceElement(std::string_view element, std::string_view sequenceReply, CSendMessage& message) {
    std::string_view text = element;
    if (auto m = text.find("#msg#"); m != std::string_view::npos) {
        text = text.substr(m + 5);
        message.IsMessage = 1;
    }
    // Every marker is found in the whole element first; each then ends the
    // command at its first character, so the command is the text up to the
    // first marker.
    const std::size_t tps = text.find("#tps#");
    const std::size_t delay = text.find("#delay#");
    const std::size_t purge = text.find("#purge#");
    const std::size_t label = text.find("#label#");
    const std::size_t wait = text.find("#wait#");
    std::size_t end = text.size();
    auto cut = [&](std::size_t at) {
        if (at != std::string_view::npos && at < end) end = at;
    };
    if (tps != std::string_view::npos) {
        message.TimeOut = ReadUnsigned(text, tps + 5);
        cut(tps);
    }
    if (delay != std::string_view::npos) {
        message.Delay = ReadUnsigned(text, delay + 7);
        cut(delay);
    }
    // The closing "#" of a label or reply ends where the text was already
    // cut by an earlier marker: such a "#" belongs to that marker.
    auto closed = [&](std::size_t start, std::string& out) {
        std::size_t close = text.find('#', start);
        if (close == std::string_view::npos) return false;
        for (std::size_t cutAt : {tps, delay})
            if (cutAt != std::string_view::npos && close == cutAt) return false;
        out = std::string(text.substr(start, close - start));
        return true;
    };
    if (label != std::string_view::npos) {
        std::string value;
        if (closed(label + 7, value)) message.Label = std::move(value);
        cut(label);
    }
    if (wait != std::string_view::npos) {
        std::string value;
        if (closed(wait + 6, value)) {
            DecodeLongEscapes(value);
            message.Reply = std::move(value);
        } else {
            message.Reply.clear(); // an unclosed reply sets none, not even the sequence's
        }
        cut(wait);
    } else {
        message.Reply = std::string(sequenceReply);
    }
    cut(purge);
    message.Command = std::string(text.substr(0, end));
}

std::string TraceForm(std::string_view bytes, bool keepLineEnds) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            out += keepLineEnds ? "\r" : "CR";
        else if (c == '\n')
            out += keepLineEnds ? "\n" : "LF";
        else if (b >= 0x20 && b <= 0x7E)
            out += c;
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "(%02X)", b);
            out += hex;
        }
    }
    return out;
}
