/*
 * Reads a plot-style table into memory and lays its colours over a palette. Load gathers the
 * file's bytes and hands them to Parse, which checks the header, inflates the text behind it and
 * walks that text line by line with a stack of open sections. A failed check on the way gives
 * nullopt, so a caller gets a complete table or none. ApplyTo then works on the parsed table
 * alone.
 */
#include "platform/print/PlotStyleTable.h"

#include <QByteArray>

#include <cstring>
#include <fstream>
#include <sstream>

namespace platform::print {

namespace {

// The zlib data starts here. Before it lie 48 bytes of text and three 4-byte words, of which the
// last two are read: the inflated size at 52 and the packed size at 56.
constexpr std::size_t kHeaderSize = 60;
// Load holds the packed file to the same limit.
constexpr std::uint32_t kMaxText = 16u << 20; // far above any real table

// Little-endian at any alignment: the bytes E8 03 00 00 give 1000. Going through unsigned char
// keeps a byte above 0x7F from being sign-extended.
std::uint32_t Le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} | std::uint32_t{u[1]} << 8 | std::uint32_t{u[2]} << 16 |
           std::uint32_t{u[3]} << 24;
}

// The carriage return goes too, since getline cuts only at the line feed.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    return s.substr(b);
}

// A quoted value runs to the end of its line (the files leave it open).
std::string Unquote(std::string v) {
    // A lone quote is taken here, so the text is tested for empty again before its end is looked
    // at.
    if (!v.empty() && v.front() == '"') v.erase(0, 1);
    if (!v.empty() && v.back() == '"') v.pop_back();
    return v;
}

// The whole text must be a number: "12" passes, "12x" and an empty text do not.
bool ToInt(const std::string& v, long long& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(v.c_str(), &end, 10);
    return end && *end == '\0';
}

} // namespace

std::optional<PlotStyleTable> PlotStyleTable::Parse(std::string_view bytes) {
    // Makes the reads at 52 and 56 valid and keeps the subtraction of kHeaderSize below from
    // wrapping.
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const std::string_view head = bytes.substr(0, 48);
    if (head.substr(0, 19) != "PIAFILEVERSION_2.0,") return std::nullopt;
    PlotStyleTable table;
    if (head.substr(19, 7) == "CTBVER1")
        table.byColor = true;
    else if (head.substr(19, 7) == "STBVER1")
        table.byColor = false;
    else
        return std::nullopt;
    if (head.find("pmzlibcodec") == std::string_view::npos) return std::nullopt;
    const std::uint32_t textSize = Le32(bytes.data() + 52);
    const std::uint32_t packedSize = Le32(bytes.data() + 56);
    if (textSize == 0 || textSize > kMaxText || packedSize > bytes.size() - kHeaderSize) return std::nullopt;

    // Qt's inflater wants the size first, big-endian.
    QByteArray packed;
    packed.reserve(static_cast<int>(packedSize) + 4);
    // A size of 1000 goes in as 00 00 03 E8.
    for (int shift = 24; shift >= 0; shift -= 8)
        packed.append(static_cast<char>((textSize >> shift) & 0xFF));
    packed.append(bytes.data() + kHeaderSize, static_cast<int>(packedSize));
    const QByteArray text = qUncompress(packed);
    // qUncompress answers an empty array for damaged data.
    if (text.isEmpty() || static_cast<std::uint32_t>(text.size()) != textSize) return std::nullopt;

    // Sections open with "name{" and close with "}"; the styles are the
    // numbered sections of "plot_style".
    std::istringstream in(text.toStdString());
    std::string line;
    std::vector<std::string> open;
    // Points into table.styles, which may move its elements when it grows; it is set again right
    // after each emplace_back.
    PlotStyle* style = nullptr;
    bool sawStyles = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty()) continue;
        if (line == "}") {
            if (open.empty()) return std::nullopt;
            open.pop_back();
            style = nullptr;
            continue;
        }
        if (line.back() == '{') {
            const std::string name = Trim(line.substr(0, line.size() - 1));
            if (open.size() > 8) return std::nullopt;
            if (open.size() == 1 && open[0] == "plot_style") {
                long long n = 0;
                // Styles must be numbered 0, 1, 2 and so on in file order, so that a style's
                // number is its position in the vector.
                if (!ToInt(name, n) || n != static_cast<long long>(table.styles.size())) return std::nullopt;
                table.styles.emplace_back();
                style = &table.styles.back();
            }
            if (open.empty() && name == "plot_style") sawStyles = true;
            open.push_back(name);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (open.empty() && key == "description") table.description = Unquote(value);
        if (!style) continue;
        if (key == "name") {
            style->name = Unquote(value);
        } else if (key == "color") {
            long long c = 0;
            if (!ToInt(value, c)) return std::nullopt;
            // The cast wraps modulo 2^32, so signed and unsigned spellings read alike: -1023475712
            // becomes 0xC2FF0000, a red that is stored as 0x000000FF.
            const auto u = static_cast<std::uint32_t>(c);
            // The top byte 0xC2 marks a colour of its own (0x00RRGGBB
            // below it); any other is the object's colour.
            if ((u >> 24) == 0xC2)
                style->color = ((u >> 16) & 0xFF) | (u & 0xFF00) | ((u & 0xFF) << 16);
            else
                style->color.reset();
        } else if (key == "lineweight") {
            long long w = 0;
            if (!ToInt(value, w) || w < 0 || w > 255) return std::nullopt;
            style->lineweight = static_cast<int>(w);
        }
    }
    // A section still open means the text was cut short.
    if (!open.empty() || !sawStyles) return std::nullopt;
    if (table.byColor && table.styles.size() != 255) return std::nullopt;
    return table;
}

std::optional<PlotStyleTable> PlotStyleTable::Load(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::string bytes;
    char buf[65536];
    // The last, partly filled read fails but still has a count, so its bytes are kept; the read
    // after it counts 0 and ends the loop.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(f.gcount()));
        if (bytes.size() > kMaxText) return std::nullopt;
    }
    return Parse(bytes);
}

void PlotStyleTable::ApplyTo(std::array<std::uint32_t, 256>& palette) const {
    if (!byColor) return;
    // Style 0 lands in entry 1 and style 254 in entry 255; entry 0 is left as it was.
    for (std::size_t i = 0; i < styles.size() && i + 1 < palette.size(); ++i)
        if (styles[i].color) palette[i + 1] = *styles[i].color;
}

} // namespace platform::print
