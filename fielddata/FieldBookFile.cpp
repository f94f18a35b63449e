/*
 * Loads a field-book file whole into memory, hands it out line by line as raw bytes or UTF-8 text,
 * and accounts for what an import took. A reader opens the file, takes a line, and has it judged
 * by RefuseDamaged before taking the next, since the check looks at the line last given. The
 * import object notes the sizes of the document's lists when built, and Finish tells the
 * difference. Its message goes to a box, or to the innermost living outcome object, found through
 * a file-wide pointer. The remaining functions cut and convert fields, and keep a sight's kind
 * bits in step with the values it really has.
 */
#include "fielddata/FieldBookFile.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using platform::text::Format;

bool XFieldBookFile::Open(XDocFieldBook& doc, const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // Some systems let a stream open a directory, so one is turned away first; the stream then
    // stays closed and the error box below is shown.
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    if (in) {
        // Whole blocks at a time: a byte-by-byte copy costs more than the
        // reading of a large field book.
        m_bytes.clear();
        // The size serves just to reserve memory: when it can't be had, the string grows as the
        // blocks arrive.
        if (const auto size = std::filesystem::file_size(path, ec); !ec) m_bytes.reserve(size);
        char block[1 << 16];
        // The last block is usually short, so read() fails on it while gcount() still holds its
        // bytes; without the second test the end of the file would be lost. The next read then
        // counts 0 and ends the loop.
        while (in.read(block, sizeof block) || in.gcount() > 0)
            m_bytes.append(block, static_cast<std::size_t>(in.gcount()));
        if (!in.bad()) in.clear();
    }
    if (!in.is_open() || in.bad()) {
        AskFieldBook(Format("Impossible d'ouvrir le fichier %s", path.c_str()), kMbIconError);
        return false;
    }
    m_pos = 0;
    m_nLine = 0;
    m_bInPieces = false;
    // Looked up over the whole file, so that LineCut can tell a file without any line feed from
    // one whose last line lost its own.
    m_bLineFeeds = m_bytes.find('\n') != std::string::npos;
    return true;
}

bool XFieldBookFile::NextLine(std::string& line, bool pieces) {
    std::string_view raw;
    if (!NextBytes(raw, pieces)) return false;
    line = m_bUtf8 ? std::string(raw) : FieldText(raw);
    return true;
}

// Walks the bytes sequence by sequence: the lead byte gives the length, and each byte after it
// must have the form 10xxxxxx. The letter é passes as C3 A9, while its Windows-1252 byte E9
// announces three bytes and fails when plain letters follow. The flag is set after the last byte
// has passed, so a refusal leaves the conversion as it was.
bool XFieldBookFile::TakeUtf8() {
    const auto* b = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const std::size_t n = m_bytes.size();
    for (std::size_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = (b[i] & 0xE0) == 0xC0   ? 2
                                : (b[i] & 0xF0) == 0xE0 ? 3
                                : (b[i] & 0xF8) == 0xF0 ? 4
                                                        : 0;
        // A length of 0 means a stray continuation byte or no valid lead; C0 and C1 could only
        // encode ASCII in two bytes, and a sequence may not run past the end of the file.
        if (len == 0 || b[i] < 0xC2 || i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    m_bUtf8 = true;
    return true;
}

// With pieces on, a line of 300 bytes comes as 254 and then 46 bytes, both under the same number.
// The view points into the bytes held here, so opening another file with this object ends its
// life.
bool XFieldBookFile::NextBytes(std::string_view& bytes, bool pieces) {
    if (m_pos >= m_bytes.size()) return false;
    std::size_t end = m_bytes.find('\n', m_pos);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = m_bytes.size();
    // The flag still describes the previous call: when that one stopped inside a line, this piece
    // continues it and the number stays.
    if (!m_bInPieces) ++m_nLine;
    std::size_t stop = end;
    m_bInPieces = false;
    if (pieces && end - m_pos > kMaxPiece) {
        stop = m_pos + kMaxPiece;
        m_bInPieces = true;
    }
    std::string_view raw(m_bytes.data() + m_pos, stop - m_pos);
    // A piece resumes right where it stopped; a finished line also steps over its line feed. A
    // file ending in a line feed therefore gives no extra empty line.
    m_pos = m_bInPieces ? stop : end + 1;
    // A carriage return belongs to the line's end, so a piece cut from the middle keeps its last
    // byte whatever it is.
    if (!m_bInPieces && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    m_bLastUnended = lastLine && !m_bInPieces;
    m_last = raw;
    bytes = raw;
    return true;
}

bool XFieldBookFile::RefuseDamaged(XDamagedLines& damaged, bool refuseCut) const {
    // A last line of blanks alone holds no data to lose, so it isn't counted as cut.
    if (refuseCut && LineCut() && !platform::text::Trim(m_last).empty()) {
        damaged.Add("Dernière ligne coupée, refusée", m_nLine);
        return true;
    }
    for (const char c : m_last) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            damaged.Add(Format("Octet 0x%02X hors du jeu Windows-1252", b), m_nLine);
            return true;
        }
    }
    return false;
}

void XDamagedLines::Add(const std::string& what, int line) {
    m_texts.push_back(Format("%s ligne %d", what.c_str(), line));
}

// An empty file counts as read, which also avoids dividing by zero.
int XFieldBookFile::Percent() const {
    return m_bytes.empty() ? 100 : static_cast<int>(m_pos * 100 / m_bytes.size());
}

namespace {
// Head of a chain of living outcomes, linked through m_pOuter; they must be destroyed in the
// reverse order of their making, as local objects are.
XFieldBookOutcome* g_pOutcome = nullptr;
} // namespace

XFieldBookOutcome::XFieldBookOutcome() {
    m_pOuter = g_pOutcome;
    g_pOutcome = this;
}
XFieldBookOutcome::~XFieldBookOutcome() {
    g_pOutcome = m_pOuter;
}
XFieldBookOutcome* XFieldBookOutcome::Current() {
    return g_pOutcome;
}

// The counts are taken before the reader adds anything; Finish relies on new sights and stations
// being appended after them.
XFieldBookImport::XFieldBookImport(XDocFieldBook& doc, const std::string& path)
    : m_doc(doc), m_path(path), m_nVisees(doc.m_arrVisees.GetCount()),
      m_nStations(doc.m_arrStations.GetCount()) {
    m_doc.BeginFieldBookImport();
    if (XAppServices* app = GetAppServices()) app->BeginProgress("Importation du carnet");
}

XFieldBookImport::~XFieldBookImport() {
    if (XAppServices* app = GetAppServices()) app->EndProgress();
    m_doc.EndFieldBookImport();
}

// Reports when the percentage enters another band of five: 12 then 14 gives one step, 15 the next.
// The initial -1 divides to 0, so the first step comes at 5 percent.
void XFieldBookImport::Step(const XFieldBookFile& file) {
    const int percent = file.Percent();
    if (percent / 5 == m_nLastPercent / 5) return;
    m_nLastPercent = percent;
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, m_path);
}

namespace {

// What an import took: the sights and stations added, those of angles only
// among them (read as they were measured), or for a merge the sights
// completed.
std::string ReadCount(std::ptrdiff_t visees, std::ptrdiff_t stations, std::ptrdiff_t anglesOnly,
                      std::ptrdiff_t completed) {
    // Zero counts too: a merge that completed no sight says so, and -1 marks an import that isn't
    // a merge.
    if (completed >= 0) return Format("%d visée(s) complétée(s)", static_cast<int>(completed));
    std::string count =
        Format("%d visée(s) et %d station(s) lue(s)", static_cast<int>(visees), static_cast<int>(stations));
    if (anglesOnly > 0) count += Format(", dont %d visée(s) d'angles seuls", static_cast<int>(anglesOnly));
    return count;
}

// The closing box: what was read, the damaged lines (the first five) and the
// report file where all of them are.
std::string Summary(const XDocFieldBook& doc, const std::string& path, const std::string& count,
                    const XDamagedLines& damaged) {
    std::string box = Format("Fichier %s:\n", path.c_str()) + count + "\n";
    if (damaged.Count() > 0) {
        box += Format("%d ligne(s) du fichier %s ignorée(s):\n", static_cast<int>(damaged.Count()),
                      path.c_str());
        constexpr std::size_t kShown = 5;
        for (std::size_t i = 0; i < std::min(kShown, damaged.Count()); ++i)
            box += damaged.Texts()[i] + "\n";
        // With seven damaged lines the heading says 7, five are listed and the dots stand for the
        // other two.
        if (damaged.Count() > kShown) box += "...\n";
    }
    box += "Détails dans le fichier résultat";
    if (!doc.m_szReportFile.empty()) box += " " + doc.m_szReportFile;
    return box;
}

} // namespace

int XFieldBookImport::Finish(const XDamagedLines& damaged) {
    // A second call, or one after Refuse, tells nothing again.
    if (m_bFinished) return 1;
    m_bFinished = true;
    m_doc.UpdateAllViews(nullptr, 13);
    const std::ptrdiff_t visees = m_doc.m_arrVisees.GetCount() - m_nVisees;
    const std::ptrdiff_t stations = m_doc.m_arrStations.GetCount() - m_nStations;
    std::ptrdiff_t anglesOnly = 0;
    for (std::ptrdiff_t i = m_nVisees; i < m_doc.m_arrVisees.GetCount(); ++i)
        if (const CVisee* v = m_doc.m_arrVisees.GetAt(i); v && v->IsAngleOnly()) ++anglesOnly;
    const std::string count = ReadCount(visees, stations, anglesOnly, m_nCompleted);
    std::string all = Format("Importation du fichier %s: %s, %d ligne(s) ignorée(s)\n", m_path.c_str(),
                             count.c_str(), static_cast<int>(damaged.Count()));
    for (const std::string& text : damaged.Texts())
        all += text + "\n";
    m_doc.PrintReportText(-1, all);
    const std::string box = Summary(m_doc, m_path, count, damaged);
    if (XFieldBookOutcome* outcome = XFieldBookOutcome::Current()) {
        outcome->m_strSummary = box;
    } else {
        AskFieldBook(box, kMbIconInformation);
    }
    return 1;
}

// Shows no box, as the reader has given the reason itself; the outcome's flag keeps the running
// command from going on to the check.
int XFieldBookImport::Refuse() {
    m_bFinished = true;
    m_doc.UpdateAllViews(nullptr, 13);
    m_doc.PrintReportText(
        -1, Format("Importation du fichier %s: fichier refusé, rien n'a été importé\n", m_path.c_str()));
    if (XFieldBookOutcome* outcome = XFieldBookOutcome::Current()) outcome->m_bRefused = true;
    return 0;
}

// Despite its name, kDecoderState here marks a sight with a distance and no angles; the angle
// turns it into a complete one.
void MarkAngleMeasured(CVisee& visee) {
    if (visee.m_nFlags & CVisee::kDecoderState) {
        visee.m_nFlags &= ~std::uint32_t{CVisee::kDecoderState};
        visee.m_nFlags |= CVisee::kWithDistance;
    } else if (!(visee.m_nFlags & CVisee::kWithDistance)) {
        // A sight already complete stays so: one kind bit describes it.
        visee.m_nFlags |= CVisee::kAnglesOnly;
    }
}

// Mirror of MarkAngleMeasured, so angles and distance may arrive in either order and end in the
// same kind.
void MarkDistanceMeasured(CVisee& visee) {
    if (visee.m_nFlags & CVisee::kAnglesOnly) {
        visee.m_nFlags &= ~std::uint32_t{CVisee::kAnglesOnly};
        visee.m_nFlags |= CVisee::kWithDistance;
    } else if (!(visee.m_nFlags & CVisee::kWithDistance)) {
        visee.m_nFlags |= CVisee::kDecoderState;
    }
}

// Takes the angles as read when the kind bits say so, hence the bits must be set before this call.
bool RefuseAbsurdMeasures(CVisee& v, XDamagedLines& damaged, int line) {
    return RefuseAbsurdMeasures(v, damaged, line,
                                (v.m_nFlags & (CVisee::kAnglesOnly | CVisee::kWithDistance)) != 0);
}

// Direction and zenith stand or fall together, the distance apart. A complete sight with a zenith
// of 450 gon loses both angles, keeps its distance and goes from kWithDistance to kDecoderState;
// if the distance is negative too, no kind bit remains.
bool RefuseAbsurdMeasures(CVisee& v, XDamagedLines& damaged, int line, bool anglesRead) {
    using platform::text::Format;
    bool angles = true, distance = true;
    if (v.m_dAz < 0.0 || v.m_dAz > 400.0) {
        damaged.Add(Format("Direction %.4lf gon hors de 0-400 gon, non mesurée", v.m_dAz), line);
        angles = false;
    }
    // Zero is also what an unread zenith holds, so it is refused just when the angles were read;
    // the bound of 400 itself is accepted.
    if (v.m_dDz < 0.0 || v.m_dDz > 400.0 || (anglesRead && v.m_dDz == 0.0)) {
        damaged.Add(Format("Angle zénithal %.4lf gon hors de 0-400 gon, non mesuré", v.m_dDz), line);
        angles = false;
    }
    if (v.m_dDsp < 0.0 || v.m_dDh < 0.0) {
        damaged.Add(Format("Distance négative %.3lf m, non mesurée", v.m_dDsp < 0.0 ? v.m_dDsp : v.m_dDh),
                    line);
        distance = false;
    }
    constexpr std::uint32_t kKinds = CVisee::kAnglesOnly | CVisee::kDecoderState | CVisee::kWithDistance;
    // What the sight had is noted before the bits are cleared, so a value that was never measured
    // doesn't become measured by passing the tests.
    const std::uint32_t kinds = v.m_nFlags & kKinds;
    const bool hadAngles = kinds & (CVisee::kAnglesOnly | CVisee::kWithDistance);
    const bool hadDistance = kinds & (CVisee::kDecoderState | CVisee::kWithDistance);
    if (!angles) v.m_dAz = v.m_dDz = 0.0;
    if (!distance) v.m_dDsp = v.m_dDh = v.m_dDhc = 0.0;
    if (angles && distance) return false;
    v.m_nFlags &= ~kKinds;
    const bool keptAngles = hadAngles && angles, keptDistance = hadDistance && distance;
    if (keptAngles && keptDistance)
        v.m_nFlags |= CVisee::kWithDistance;
    else if (keptAngles)
        v.m_nFlags |= CVisee::kAnglesOnly;
    else if (keptDistance)
        v.m_nFlags |= CVisee::kDecoderState;
    return true;
}

int AskFieldBook(const std::string& text, unsigned int type) {
    return kst::document::TellUser(text, type);
}

// ASCII bytes are the same in both encodings, so they are copied without conversion.
std::string FieldText(std::string_view bytes) {
    return platform::text::IsAscii(bytes) ? std::string(bytes) : platform::text::FromCp1252(bytes);
}

std::string ColumnText(std::string_view line, std::size_t begin, std::size_t end) {
    return FieldText(ColumnField(line, begin, end));
}

// Takes "-12.5", ".5" and "12."; refuses "", "+", "1.2.3", "12,5" and "1e5". On refusal value is
// left untouched, so the caller's initial value stands.
bool ReadMeasure(std::string_view field, double& value) {
    field = platform::text::Trim(field);
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits) return false;
    value = platform::text::ToDouble(field);
    return true;
}

// Columns count from 0 and end is excluded: in "AB  12", 0 to 4 gives "AB" and 4 to 10 gives "12".
// A line too short for the field gives an empty view. Leading blanks stay; end must not be below
// begin, as the length is an unsigned difference.
std::string_view ColumnField(std::string_view line, std::size_t begin, std::size_t end) {
    if (begin >= line.size()) return {};
    std::string_view field = line.substr(begin, std::min(end, line.size()) - begin);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    return field;
}
