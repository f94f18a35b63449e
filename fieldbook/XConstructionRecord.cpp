/*
 * Turns the text of a construction record into items and back, and recomputes a midpoint or centre
 * from the observations it names. Parse cuts the text at "!" and each item at ":", the marks Write
 * puts in, so names must hold neither. Write does not check this itself; IsWritable gives the
 * answer beforehand. UpdateFromConstruction parses the attribute, finds the references in the
 * document and only then moves the point.
 */
#include "fieldbook/XConstructionRecord.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Parts are trimmed before the empty test, so a blank part counts as empty. A separator at the end
// of the text yields one last empty part, which is why the loop also runs with start equal to the
// size.
std::vector<std::string> Split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string_view part =
            Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!dropEmpty || !part.empty()) out.emplace_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Numbers are written with "." whatever the locale: read them the same way.
double ReadDouble(const std::string& s) {
    return platform::text::ToDouble(s);
}

} // namespace

XConstructionRecord XConstructionRecord::Parse(std::string_view text) {
    XConstructionRecord record;
    // Dropping empty parts removes the one before the opening mark: "!M!s:P-1!s:P-2!" gives "M",
    // "s:P-1" and "s:P-2", with the kind first.
    const std::vector<std::string> items = Split(text, '!', true);
    if (items.size() < 2) return record;
    const std::string& head = items[0];
    record.kind = head == "I"   ? kIntersection
                  : head == "B" ? kBulle
                  : head == "M" ? kMilieu
                  : head == "C" ? kCentre
                                : kNone;
    if (record.kind == kNone) return record;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // Empty fields are kept here, since a field is known by its position: "s::5" still has
        // three.
        const std::vector<std::string> fields = Split(items[i], ':', false);
        XConstructionItem item;
        if (record.kind == kMilieu || record.kind == kCentre) {
            // A short item is skipped without rejecting the record, so a record with a valid kind
            // can hold fewer items than its text, even none.
            if (fields.size() < 2) continue;
            item.station = fields[0], item.point = fields[1];
            record.items.push_back(item);
            continue;
        }
        if (fields.size() < 3) continue;
        item.station = fields[0], item.point = fields[1];
        // The field count alone tells the two forms apart: "s:P:125000" reads as 12.5, and so does
        // the third field of "s:P:12.5:0:0".
        item.distance = fields.size() == 3 ? std::strtoll(fields[2].c_str(), nullptr, 10) / 10000.0
                                           : ReadDouble(fields[2]);
        if (fields.size() == 5) {
            item.deltaZ = ReadDouble(fields[3]);
            item.distoHeight = ReadDouble(fields[4]);
        }
        record.items.push_back(item);
    }
    return record;
}

std::string XConstructionRecord::Write() const {
    static const char* const heads[] = {"", "!M!", "!C!", "!I!", "!B!"};
    // The kind is an index into heads, so a value outside the table must stop here.
    if (kind <= kNone || kind > kBulle) return {};
    std::string out = heads[kind];
    // All five fields are written even when the last two are 0, because with three Parse would
    // take the distance for ten-thousandths. The bubble form relies on that: 12.5 is written as
    // 125000.
    for (const XConstructionItem& item : items) {
        if (kind == kIntersection)
            out += platform::text::Format("%s:%s:%.6lf:%.6lf:%.6lf!", item.station.c_str(),
                                          item.point.c_str(), item.distance, item.deltaZ, item.distoHeight);
        else if (kind == kBulle)
            out += platform::text::Format("%s:%s:%ld!", item.station.c_str(), item.point.c_str(),
                                          static_cast<long>(std::llround(item.distance * 10000.0)));
        else
            out += platform::text::Format("%s:%s!", item.station.c_str(), item.point.c_str());
    }
    return out;
}

bool XConstructionRecord::IsWritableName(std::string_view name) {
    return name.find(':') == std::string_view::npos && name.find('!') == std::string_view::npos;
}

bool XConstructionRecord::IsWritable() const {
    for (const XConstructionItem& item : items)
        if (!IsWritableName(item.station) || !IsWritableName(item.point)) return false;
    return true;
}

namespace {
constexpr int kAttribH = 7;

// The first match in document order wins when two observations share station and point.
const CVisee* FindReference(const CViseeDocument& doc, const XConstructionItem& item) {
    for (std::size_t i = 0, n = doc.GetViseeCount(); i < n; ++i) {
        const CVisee* v = doc.GetViseeAt(i);
        if (v && v->m_strStation == item.station && v->m_strPoint == item.point) return v;
    }
    return nullptr;
}
} // namespace

bool UpdateFromConstruction(CVisee& visee, const CViseeDocument& document) {
    const XConstructionRecord record = XConstructionRecord::Parse(std::as_const(visee.m_strAttrib)[kAttribH]);
    const std::size_t needed = record.kind == XConstructionRecord::kMilieu   ? 2
                               : record.kind == XConstructionRecord::kCentre ? 3
                                                                             : 0;
    // Kinds other than midpoint and centre need 0 items and are refused here; items beyond the
    // needed two or three are ignored.
    if (!needed || record.items.size() < needed) return false;
    const CVisee* refs[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < needed; ++i)
        if (!(refs[i] = FindReference(document, record.items[i]))) return false;
    double x = 0, y = 0;
    if (needed == 2) {
        x = (refs[0]->m_dXpt + refs[1]->m_dXpt) / 2;
        y = (refs[0]->m_dYpt + refs[1]->m_dYpt) / 2;
    } else if (!CircleCentreFrom3Points(refs[0]->m_dXpt, refs[0]->m_dYpt, refs[1]->m_dXpt, refs[1]->m_dYpt,
                                        refs[2]->m_dXpt, refs[2]->m_dYpt, x, y)) {
        return false;
    }
    // A point already in place counts as success, and SetCoord is not called.
    if (x == visee.m_dXpt && y == visee.m_dYpt) return true;
    visee.m_dXpt = x, visee.m_dYpt = y;
    visee.SetCoord(x, y, visee.m_dZpt);
    return true;
}
