#include "fielddata/GnssLineDecoder.h"

#include "document/SiteNotices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fielddata/GnssMessage.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkStartNotices.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>

#include <locale.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gnss {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

std::string_view SkipBlanksAndPlus(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    text.remove_prefix(i);
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
    return text;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

} // namespace

bool Fields::SplitCommas(std::string_view text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (!Add(
                text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)))
            return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}

double ToDouble(std::string_view text) {
    // The common field, a short decimal ("4807.03812"): at most 15 digits
    // as an integer and one division by an exact power of ten, which rounds
    // once as the full reading does. Anything that could read further (more
    // digits, an exponent) or otherwise is left to the full reading.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        std::uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        for (; p != end && *p >= '0' && *p <= '9' && digits <= 15; ++p, ++digits)
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
        if (digits && p != end && *p == '.')
            for (++p; p != end && *p >= '0' && *p <= '9' && digits <= 15; ++p, ++digits, ++decimals)
                mantissa = mantissa * 10 + std::uint64_t(*p - '0');
        const bool more = p != end && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'e' || *p == 'E');
        if (digits && digits <= 15 && !more) return double(mantissa) / kTens[decimals];
    }
    text = SkipBlanksAndPlus(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return 0.0;
    (void)end;
    return value;
}

std::int32_t ToInt(std::string_view text) {
    // Up to nine digits and what cannot extend them: no overflow to check.
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        std::int32_t value = 0;
        int digits = 0;
        for (; p != end && *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits)
            value = value * 10 + (*p - '0');
        if (digits && (p == end || *p < '0' || *p > '9')) return value;
    }
    text = SkipBlanksAndPlus(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return 0;
    (void)end;
    return value;
}

bool Equals(std::string_view a, std::string_view b) {
    return a == b;
}

bool Fields::Split(std::string_view message, bool dl) {
    m_count = 0;
    m_checksumOk = false;
    if (!dl) return SplitSentence(message);
    const std::size_t end = message.find('@');
    if (end != std::string_view::npos) return SplitCommas(message.substr(0, end));
    const std::size_t comma = message.rfind(',');
    if (comma == std::string_view::npos) return true;
    return SplitCommas(message.substr(0, comma));
}

bool Fields::SplitSentence(std::string_view message) {
    // One walk over the bytes up to the '*' or the line feed: the commas cut
    // the fields and the checksum is summed on the way.
    const char* const data = message.data();
    const std::size_t size = message.size();
    static constexpr auto kStops = [] {
        std::array<bool, 256> stops{};
        stops[','] = stops['*'] = stops['\n'] = true;
        return stops;
    }();
    unsigned sum = 0;
    std::size_t start = 0, i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time while they lie within the message: their
    // commas found by one comparison, their sum folded at the end. The
    // sixteen that hold the '*' or the line feed stop at it.
    {
        const __m128i comma = _mm_set1_epi8(','), star = _mm_set1_epi8('*'), feed = _mm_set1_epi8('\n');
        const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        __m128i folded = _mm_setzero_si128();
        for (; i + 16 <= size; i += 16) {
            __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const auto stops = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, star), _mm_cmpeq_epi8(chunk, feed))));
            auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, comma)));
            const int stop = stops ? std::countr_zero(stops) : 16;
            if (stops) {
                commas &= (1u << stop) - 1;
                chunk = _mm_and_si128(chunk, _mm_cmplt_epi8(places, _mm_set1_epi8(static_cast<char>(stop))));
            }
            folded = _mm_xor_si128(folded, chunk);
            for (; commas; commas &= commas - 1) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(commas));
                if (!Add(std::string_view(data + start, at - start))) return false;
                start = at + 1;
            }
            if (stops) {
                i += static_cast<std::size_t>(stop);
                break;
            }
        }
        folded = _mm_xor_si128(folded, _mm_srli_si128(folded, 8));
        folded = _mm_xor_si128(folded, _mm_srli_si128(folded, 4));
        folded = _mm_xor_si128(folded, _mm_srli_si128(folded, 2));
        folded = _mm_xor_si128(folded, _mm_srli_si128(folded, 1));
        sum = static_cast<unsigned>(_mm_cvtsi128_si32(folded)) & 0xffu;
    }
#endif
    for (; i < size; ++i) {
        const auto ch = static_cast<unsigned char>(data[i]);
        if (kStops[ch]) {
            if (ch != ',') break;
            if (!Add(std::string_view(data + start, i - start))) return false;
            start = i + 1;
        }
        sum ^= ch;
    }
    // Without '*' the text after the last ',' is no field.
    if (i == size || data[i] == '\n') return true;
    if (!Add(std::string_view(data + start, i - start)) || m_count == kMaxFields) return false;
    // The two characters after the '*', within the line.
    std::size_t end = i + 1;
    while (end < size && end < i + 3 && data[end] != '\n')
        ++end;
    const std::string_view checksum(data + i + 1, end - i - 1);
    Add(checksum);
    if (checksum.size() == 2) {
        // The first byte ('$' or '@') is not summed.
        if (i > 0) sum ^= static_cast<unsigned char>(data[0]);
        const int high = HexDigit(checksum[0]);
        const int low = HexDigit(checksum[1]);
        m_checksumOk = high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == sum;
    }
    return true;
}

double Fields::Double(std::size_t i) const {
    return ToDouble((*this)[i]);
}

std::int32_t Fields::Int(std::size_t i) const {
    return ToInt((*this)[i]);
}

double Fields::DegreesMinutes(std::size_t i) const {
    const double value = Double(i);
    const double degrees = std::trunc(value / 100.0);
    const double minutes = value - 100.0 * degrees;
    return (minutes / 60.0) * kDegree + degrees * kDegree;
}

bool ApplyHemisphere(double& angle, std::string_view letter, char positive, char negative) {
    if (letter.size() != 1) return false;
    if (letter[0] == positive) return true;
    if (letter[0] != negative) return false;
    angle = angle > 0.0 ? kTwoPi - angle : -angle;
    return true;
}

void SetFlag(CVisee& visee, std::uint32_t value, bool on) {
    visee.Set(std::countr_zero(value), on);
}

void Beep() {
    LinkBeep(0);
}

// A position that cannot be given plane coordinates is dropped: the user is
// told why once each time the link starts, not at every sentence.
void TellUnprojected(const Context& c) {
    if (!TellOncePerLinkStart(c.link, c.system ? "gnss-conversion" : "gnss-no-system")) return;
    if (c.system)
        SlatevMsg("%s", FillMessage(GetString(59986), {c.system->m_strNom}).c_str());
    else
        SlatevMsg("%s",
                  "Aucun système de coordonnées n'est choisi pour le chantier: les positions GNSS reçues "
                  "ne peuvent pas être converties en coordonnées planes et ne sont pas prises en compte "
                  "(choisissez la projection dans les préférences GPS, puis reconnectez le récepteur)");
}

bool Context::ToPlane(double longitude, double latitude, double height) {
    double x = 0, y = 0, z = 0;
    if (!system || !system->GeographiqueWGS84ToPlanaire(longitude, latitude, height, x, y, z)) {
        TellUnprojected(*this);
        return false;
    }
    v.m_dXpt = x;
    v.m_dYpt = y;
    v.m_dZpt = z;
    // Without a geoid grid the height stays ellipsoidal (tens of metres above
    // the altitude): the site says so once, never passing it off as one.
    thread_local std::string notice;
    if (!system->GetGrilleGeoide()) {
        if (TakeSiteNotice(doc, notice.assign("ellipsoidal:").append(system->m_strNom)))
            SlatevNotice(FillMessage(GetString(26178), {system->m_strNom}));
        // The sighting filed says so itself, in the field book's heights
        // text, so that its height is never taken for an altitude later.
        std::string& heights = v.m_strAttrib[5];
        if (!heights.ends_with(kEllipsoidalMark)) {
            if (!heights.empty()) heights += " - ";
            heights += kEllipsoidalMark;
            KeepShort(heights);
        }
    }
    return true;
}

std::uint64_t Context::Now() const {
    if (!m_hasNow) {
        m_now = platform::TickCount();
        m_hasNow = true;
    }
    return m_now;
}

void Context::SetGeographic(double latitude, double longitude) {
    v.m_dLatitude = latitude;
    v.m_nLatitudeTag = 0;
    v.m_dLongitude = longitude;
    v.m_nLongitudeTag = 0;
}

float Narrow(double value) {
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

void FormatInto(std::string& out, const char* format, ...) {
    // Numbers as the C locale writes them whatever the program's locale,
    // into the text's own storage: no allocation once it is large enough.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t old = uselocale(c);
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    uselocale(old);
    out.assign(buffer, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

void AppendFixed(std::string& out, double value, int decimals) {
    // As "%.*f" writes it under the C locale, without the locale's switch.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc())
        out.append(buffer, r.ptr);
    else
        out.append(platform::text::Format("%.*f", decimals, value));
}

void AppendInteger(std::string& out, long value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void KeepShort(std::string& text) {
    if (text.size() > kMaxShortText) text.resize(kMaxShortText);
}

namespace {

std::atomic<std::uint64_t> g_lastPrecisionTick{0};
std::once_flag g_precisionTickOnce;

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void DecodeGga(Context& c, const Fields& f) {
    if (f.size() < 15) return;
    CKestDoc& doc = c.doc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    if (!f[2].empty() && c.link && f.Has(15)) {
        std::string& text = c.link->m_strLastGGA;
        text.clear();
        for (std::size_t i = 0; i < 15; ++i) {
            if (i) text += ',';
            text += f[i];
        }
        text += '*';
        text += f[15];
        text += "\r\n";
        if (c.link->m_nGGACount < INT32_MAX) ++c.link->m_nGGACount;
    }
    const double longitude = f.DegreesMinutes(4);
    const double latitude = f.DegreesMinutes(2);
    const double height = f.Double(9) + f.Double(11);
    double age = f.Double(13);
    if (age > 0.0 && age < 1.0) age = 1.0;
    v.m_dAge = age;
    if (latitude == 0.0 && longitude == 0.0) {
        // A receiver that lost its fix sends its GGA without a position: its
        // state says so, or the last fix would pass for the current one.
        links.m_nGpsMode = 0;
        links.m_nNbSat = f.Int(7);
        if (c.system) c.SetGeographic(latitude, longitude);
        return;
    }
    if (!c.system) {
        Beep();
        TellUnprojected(c);
        return;
    }
    c.SetGeographic(latitude, longitude);
    v.m_dHauteur = v.m_dZpt = height;
    if (!ApplyHemisphere(v.m_dLatitude, f[3], 'N', 'S') || !ApplyHemisphere(v.m_dLongitude, f[5], 'E', 'W')) {
        Beep();
        return;
    }
    links.m_nGpsMode = f.Int(6);
    links.m_nNbSat = f.Int(7);
    // The dilution a GGA sends is the horizontal one (the PDOP comes with
    // the GSA); a GGA without one leaves the GSA's.
    if (const double hdop = f.Double(8); hdop > 0.0) links.m_fHDOP = Narrow(hdop);
    v.m_dGpsMode = links.m_nGpsMode;
    v.m_dHdop = links.m_fHDOP;
    {
        std::string& text = v.m_strAttrib[5];
        text.assign("Hg=");
        AppendFixed(text, f.Double(9), 3);
        text.append(" - N=");
        AppendFixed(text, f.Double(11), 3);
        KeepShort(text);
    }
    if (links.m_nGpsMode == 7) {
        SlatevMsgText("%s", GetString(26172).c_str());
        return;
    }
    if (!c.ToPlane(v.m_dLongitude, v.m_dLatitude, height)) return;
    if (c.link && c.link->FormatFichier == 12 && CTsmLink::SetGnssReceiver(*c.link))
        fieldBook.UpdateAllViews(nullptr, 36);
    c.Delivered();
}

void DecodeGsa(Context& c, const Fields& f) {
    if (f.size() < 18) return;
    c.links.m_fPDOP = Narrow(f.Double(15));
    c.links.m_fHDOP = Narrow(f.Double(16));
    c.links.m_fVDOP = Narrow(f.Double(17));
}

void DecodeGst(Context& c, const Fields& f) {
    if (f.size() < 10) {
        Beep();
        return;
    }
    const double lat = f.Double(6), lon = f.Double(7);
    c.links.m_fHPos = Narrow(std::sqrt(lat * lat + lon * lon));
    c.links.m_fVPos = Narrow(f.Double(8));
    SetLastGnssPrecisionTick(c.Now());
}

void DecodeSentence(Context& c, std::string_view message) {
    Fields f;
    if (!f.Split(message) || f.size() < 2) return;
    // A damaged byte on a radio or Bluetooth line must not become a wrong
    // position: a sentence whose checksum fails is ignored as malformed.
    if (!f.ChecksumOk()) return;
    // The standard sentences by their last three letters, then their talker;
    // the makers' own names are none of these.
    const std::string_view name = f[0];
    if (name.size() == 6 && name[0] == '$') {
        const std::string_view talker = name.substr(1, 2), kind = name.substr(3);
        const bool three = IsOneOf(talker, {"GP", "GN", "GL"});
        const bool six = three || IsOneOf(talker, {"GB", "GA", "BD"});
        if (kind == "GGA" && three) return DecodeGga(c, f);
        if (kind == "GST" && three) return DecodeGst(c, f);
        if (kind == "GSA" && six) return DecodeGsa(c, f);
        if (kind == "GSV" && six) return DecodeGsv(c, f);
    }
    if (!DecodeProprietaryFirst(c, f)) DecodeProprietaryLate(c, f);
}

void Complete(Context& c) {
    CKestDoc& doc = c.doc;
    XDocLinks& links = *LinksOf(&doc);
    CVisee& v = c.v;
    v.m_dGpsMode = links.m_nGpsMode;
    if (links.m_fPDOP == 0.0f && links.m_fHDOP != 0.0f)
        links.m_fPDOP = std::sqrt(links.m_fVDOP * links.m_fVDOP + links.m_fHDOP * links.m_fHDOP);
    if (links.m_fHDOP == 0.0f) links.m_fHDOP = links.m_fPDOP;
    if (links.m_fVDOP == 0.0f && links.m_fPDOP != 0.0f) links.m_fVDOP = links.m_fPDOP;
    v.m_strAttrib[0].assign("Mode ");
    AppendInteger(v.m_strAttrib[0], links.m_nGpsMode);
    v.m_strAttrib[1].assign("Nb Sat ");
    AppendInteger(v.m_strAttrib[1], links.m_nNbSat);
    v.m_strAttrib[2].assign("PDOP ");
    AppendFixed(v.m_strAttrib[2], static_cast<double>(links.m_fPDOP), 6);
    KeepShort(v.m_strAttrib[2]);
    v.m_strAttrib[3] = c.system->m_strNom;
    v.m_dCsteAntenne = links.m_dCsteAntenne;
    v.m_dHp = 0.0;
    v.m_dPdop = links.m_fPDOP;
    v.m_dHdop = links.m_fHDOP;
    v.m_dVdop = links.m_fVDOP;
    v.m_dGpsHPos = links.m_fHPos;
    v.m_dGpsVPos = links.m_fVPos;
    v.m_nNbSat = links.m_nNbSat;
    const CBubble& bubble = links.m_Bubble;
    const bool correction = IsBubbleCorrectionOn();
    const bool fresh = c.Now() < bubble.m_nTick || c.Now() - bubble.m_nTick < 1500;
    const int state = bubble.GetState(correction, c.Now());
    if (correction && fresh && (state == 3 || state == 2)) {
        v.m_dAvCanne = bubble.m_dAvCanne;
        v.m_dGisCanne = bubble.m_dGisCanne;
    }
    if (fresh && state != 0) {
        v.m_dTangage = bubble.m_dTangage;
        v.m_dRoulis = bubble.m_dRoulis;
        v.m_dCap = bubble.m_dCap;
    } else {
        v.m_dAvCanne = v.m_dGisCanne = v.m_dTangage = v.m_dRoulis = 0.0;
    }
}

bool IsBinaryStart(const char* p) {
    const char a = p[0], b = p[1];
    return (a == 'D' && (b == 'L' || b == 'P')) || (a == 'P' && (b == 'G' || b == 'S')) ||
           (a == 'S' && b == 'G') || (a == '~' && b == '~');
}

} // namespace

} // namespace gnss

using namespace gnss;

std::uint64_t LastGnssPrecisionTick() {
    return g_lastPrecisionTick.load();
}

void SetLastGnssPrecisionTick(std::uint64_t tick) {
    g_lastPrecisionTick.store(tick);
}

std::size_t FindMessageStart(const char* buffer, std::size_t length, std::size_t& position) {
    // The bytes a message can start with; the others are passed at once.
    static constexpr auto kFirsts = [] {
        std::array<bool, 256> firsts{};
        for (const unsigned char ch : {'$', '@', 'D', 'P', 'S', '~', '&', '+'})
            firsts[ch] = true;
        return firsts;
    }();
    for (std::size_t i = position; i + 1 < length; ++i) {
        if (!kFirsts[static_cast<unsigned char>(buffer[i])]) continue;
        const char a = buffer[i], b = buffer[i + 1];
        if (((a == '$' && (b == 'G' || b == 'P' || b == 'R' || b == 'B')) ||
             (a == '@' && (b == 'G' || b == 'S' || b == 'Y')) || IsBinaryStart(buffer + i)) ||
            (i + 2 < length && ((a == '&' && b == '&' && buffer[i + 2] == 'K') ||
                                (a == '+' && b == 'I' && buffer[i + 2] == 'M')))) {
            position = i;
            return i;
        }
    }
    position = length;
    return length;
}

int DecodeGPSLine(CKestDoc& doc, std::string_view line, CVisee* observation, CRecepThreadInfo* link) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (line.empty()) return 0;
    if (line.size() > kMaxGnssLine) {
        // Too long to be read at once: its sentences are lost to the flow,
        // and counted with what a flood costs. The text comes trimmed, so its
        // last line has no end of its own.
        if (link && observation)
            link->CountLostMessages(static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '\n')) +
                                    (line.back() == '\n' ? 0 : 1));
        return 0;
    }
    std::call_once(g_precisionTickOnce, [] { g_lastPrecisionTick.store(platform::TickCount()); });
    // Without an observation the sentences still write the receiver state;
    // what they would write to one goes to a scratch one that no document
    // knows.
    thread_local std::unique_ptr<CVisee> scratch;
    if (!observation && !scratch) {
        scratch = std::make_unique<CVisee>();
        scratch->SetDocument(nullptr);
    }
    Context c{doc, observation, observation ? *observation : *scratch, link, fieldBook.GetCoordinateSystem()};
    const char* data = line.data();
    const std::size_t length = line.size();
    std::size_t start = 0;
    FindMessageStart(data, length, start);
    while (start < length) {
        std::size_t next = start + 4;
        if (data[start] == '$' || data[start] == '@') {
            const std::size_t star = line.find('*', start);
            next = star == std::string_view::npos ? length : star;
        }
        next = std::min(next, length);
        FindMessageStart(data, length, next);
        const std::string_view message = line.substr(start, next - start);
        if (message[0] == '$') {
            DecodeSentence(c, message);
        } else if (message[0] == '@') {
            Fields f;
            if (f.Split(message) && f.size() >= 2) DecodeAtMessage(c, f);
        } else if (message.starts_with("DL")) {
            DecodeRadioMessage(c, message);
        } else {
            DecodeBinaryRecord(c, message);
        }
        start = next;
    }
    // Only a line that delivered a position gets the GNSS fields: a relayed
    // total-station measurement alone keeps its target height.
    if (c.delivered && observation && c.system) Complete(c);
    // A text of several positions gives its last: the others are lost to
    // the flow, and counted with what a flood costs.
    if (link && observation && c.positions > 1)
        link->CountLostMessages(static_cast<std::uint64_t>(c.positions - 1));
    return c.result;
}
