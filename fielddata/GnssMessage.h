// What the handlers of the GNSS line decoder share: one message split into
// fields that are views into the line, the C conventions of its numbers
// (an empty or non-numeric field reads 0) and the decoding context.
#pragma once

#include "document/XDocFacets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CAssociationEllipseProjection;
class CKestDoc;
class CRecepThreadInfo;
class CVisee;

namespace gnss {

// A message of more fields than this is no sentence a receiver sends.
inline constexpr std::size_t kMaxFields = 128;

class Fields {
public:
    // Splits a '$' or '@' message: cut at its first line feed, split at every
    // ','; the text before the first '*' ends the last field and the two
    // characters after it are one more field. Without '*' the text after the
    // last ',' is dropped. With dl, the "DL" form: not cut at a line feed,
    // the last field ends at the first '@', no checksum field. False when
    // the message holds more than kMaxFields fields.
    bool Split(std::string_view message, bool dl = false);

    std::size_t size() const { return m_count; }
    std::string_view operator[](std::size_t i) const {
        return i < m_count ? std::string_view(m_fields[i].data, m_fields[i].size) : std::string_view();
    }
    bool Has(std::size_t i) const { return i < m_count; }
    // Whether the message carried a '*' and its two checksum characters
    // match the exclusive-or of the bytes between '$' and '*'.
    bool ChecksumOk() const { return m_checksumOk; }

    double Double(std::size_t i) const;
    std::int32_t Int(std::size_t i) const;
    // Field i as degrees and decimal minutes, in radians.
    double DegreesMinutes(std::size_t i) const;

private:
    // A field as a plain pair, so that the table is not cleared for each
    // message: only the first m_count are ever read.
    struct Piece {
        const char* data;
        std::size_t size;
    };

    bool SplitSentence(std::string_view message);
    // Splits text at every ',' into the fields from m_count on.
    bool SplitCommas(std::string_view text);
    bool Add(std::string_view field) {
        if (m_count == kMaxFields) return false;
        m_fields[m_count++] = Piece{field.data(), field.size()};
        return true;
    }

    std::array<Piece, kMaxFields> m_fields;
    std::size_t m_count = 0;
    bool m_checksumOk = false;
};

// strtod and atoi as the receivers' numbers were always read: leading blanks
// and a sign, then the longest number; 0 when none (or out of range for an
// integer).
double ToDouble(std::string_view text);
std::int32_t ToInt(std::string_view text);
bool Equals(std::string_view a, std::string_view b);

// A hemisphere letter applied to an angle kept in [0, 2π): false for a
// letter that is neither positive nor negative.
bool ApplyHemisphere(double& angle, std::string_view letter, char positive, char negative);

// Bits of the observation's FLAGS through CVisee::Set (which refreshes its
// drawing); value is the FLAGS value of one bit.
void SetFlag(CVisee& visee, std::uint32_t value, bool on);

struct Context {
    CKestDoc& doc;
    CVisee* visee;
    CVisee& v; // the observation, or a scratch one when none was given
    CRecepThreadInfo* link;
    CAssociationEllipseProjection* system;
    int result = 0;
    bool delivered = false;
    int positions = 0; // delivered by the text, the last one kept

    void Delivered() {
        delivered = true;
        ++positions;
        if (result == 0) result = 1;
    }
    // Step 5: the plane conversion of the observation's WGS84 position into
    // XPT, YPT, ZPT; false without a system or when it fails.
    bool ToPlane(double longitude, double latitude, double height);
    void SetGeographic(double latitude, double longitude);
    // The tick of the line, read when a message first asks for it: most
    // sentences need none.
    std::uint64_t Now() const;

    mutable std::uint64_t m_now = 0;
    mutable bool m_hasNow = false;
    // The receiver state the messages write.
    XDocLinks& links = *LinksOf(&doc);
};

// Ends the heights text (ATTRIBF) of a position whose height stayed
// ellipsoidal, the system having no geoid grid.
inline constexpr std::string_view kEllipsoidalMark = "hauteur ellipsoïdale";

// A position dropped for want of plane coordinates (no coordinate system,
// or a conversion that fails) is told once each time the link starts.
void TellUnprojected(const Context& c);

void Beep();
// A double kept in single precision, beyond its range as an infinity.
float Narrow(double value);
// printf into out under the C locale, reusing out's storage; the short texts
// of the decoders only (at most 255 characters kept).
void FormatInto(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same texts piece by piece, appended: "%.*f" and "%ld" as the C locale
// writes them, and the cut at the length FormatInto keeps.
inline constexpr std::size_t kMaxShortText = 255;
void AppendFixed(std::string& out, double value, int decimals);
void AppendInteger(std::string& out, long value);
void KeepShort(std::string& text);

// The proprietary sentences; true when the name was one of theirs.
bool DecodeProprietaryFirst(Context& c, const Fields& f);
bool DecodeProprietaryLate(Context& c, const Fields& f);
// A GSV message: the satellites in view of one constellation and signal.
void DecodeGsv(Context& c, const Fields& f);
// The "@" messages and binary records; the message starts a record kind.
void DecodeAtMessage(Context& c, const Fields& f);
void DecodeRadioMessage(Context& c, std::string_view message);
void DecodeBinaryRecord(Context& c, std::string_view record);

} // namespace gnss
