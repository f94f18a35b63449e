/*
 * Writes a field book as lines of the form "number=value" in three ways: the raw book, plain
 * coordinates, and a coded book whose point codes describe the drawn lines and symbols. Each
 * export builds its whole text in memory and passes it to WriteFieldBookExport, which asks about
 * an existing file and replaces it in one go. The coded export walks the sights in book order,
 * remembers what it knows of each coded object, and may write several points for one sight. Order
 * carries meaning in the text: a station comes before its sights and a point's name before its
 * values.
 */
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookFile.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/XViseeCodeNode.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

using platform::text::Format;

namespace {

constexpr unsigned kYesNoCancel = 0x03;

// Binary mode keeps the old bytes exactly as they are, line ends included. A false return means
// that the file did not open or that reading broke off, and the bytes must then not be used.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool SightCarriesPosition(const CVisee& v) {
    return v.IsKnownXY() || v.IsGPS();
}

} // namespace

// Returns 1 when the file was written and 0 when the user cancelled or something failed; a failure
// has already been shown. Any answer other than cancel or yes leaves bytes empty, so the old
// contents are replaced.
int WriteFieldBookExport(const std::string& path, const std::string& text, bool askComplete) {
    std::string bytes;
    std::error_code error;
    // The form with an error code does not throw; if the test itself fails, the file counts as
    // absent and no question is asked.
    if (askComplete && std::filesystem::exists(path, error)) {
        const int answer =
            AskFieldBook(Format("Le fichier %s existe déjà, voulez-vous le compléter?", path.c_str()),
                         kYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel) return 0;
        // The old records stay in front: they are copied into the new file,
        // which then replaces the old one whole.
        if (answer == kIdYes && !ReadWhole(path, bytes)) {
            AskFieldBook(Format("Erreur lors de l'écriture du fichier %s", path.c_str()), kMbIconError);
            return 0;
        }
    }
    // Only the new text is converted. The old records are already in the file's encoding, and
    // converting them again would spoil their accented letters.
    bytes += platform::text::ToCp1252(text);
    try {
        platform::ReplaceFileContents(path, bytes);
    } catch (const std::exception& e) {
        AskFieldBook(Format("Erreur lors de l'écriture du fichier %s\n%s", path.c_str(), e.what()),
                     kMbIconError);
        return 0;
    }
    return 1;
}

int ExportCarnetBrut(CKestDoc& doc, const std::string& path) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text;
    const CStationVavo* written = nullptr;
    for (const CVisee* v : fieldBook.m_arrVisees.Items()) {
        if (v->HasMeasures()) {
            const CStationVavo* station = fieldBook.FindStation(v->m_strStation);
            // The station is repeated each time the name changes, so sights taken from A, then B,
            // then A again give three station records. A sight without measures, or whose station
            // is not found, writes none and leaves the last one in force.
            if (station && (!written || written->m_strNumSt != v->m_strStation)) {
                text += Format("2=%s\n3=%.3lf\n", station->m_strNumSt.c_str(), station->m_dHt);
                written = station;
            }
        }
        // Every record names its point: the code and coordinates after it
        // would otherwise fall to the previous point when read back.
        text += "5=" + v->m_strPoint + "\n";
        if (v->HasMeasures())
            text += Format("7=%.5lf\n8=%.5lf\n9=%.5lf\n6=%.3lf\n", v->m_dAz, v->m_dDz, v->m_dDsp, v->m_dHp);
        text += "4=" + v->m_strCode + "\n";
        if (SightCarriesPosition(*v)) text += Format("37=%.3lf\n38=%.3lf\n", v->m_dYpt, v->m_dXpt);
        // The height is written on its own condition, since a point can have a known height
        // without known X and Y.
        if ((v->m_nFlags & CVisee::kKnownZ) || v->IsGPS()) text += Format("39=%.3lf\n", v->m_dZpt);
    }
    return WriteFieldBookExport(path, text, true);
}

int ExportCoordAga(CKestDoc& doc, const std::string& path, const std::vector<CVisee*>& sights,
                   bool withStations) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    std::string text;
    // The sights come from the caller and must not be null, while the stations are read from the
    // document. All four words are written for each point, whatever its flags say.
    for (const CVisee* v : sights)
        text += Format("5=%s\n37=%.3lf\n38=%.3lf\n39=%.3lf\n", v->m_strPoint.c_str(), v->m_dYpt, v->m_dXpt,
                       v->m_dZpt);
    if (withStations)
        for (const CStationVavo* s : fieldBook.m_arrStations.Items())
            text += Format("5=%s\n37=%.3lf\n38=%.3lf\n39=%.3lf\n", s->m_strNumSt.c_str(), s->m_dYst,
                           s->m_dXst, s->m_dZst);
    return WriteFieldBookExport(path, text, true);
}

namespace {

// Shared by the whole process and never set back: if one export ends at J.12, the next starts at
// J.13. The names thus stay distinct when a second export completes the same file in the same
// session.
std::atomic<int> g_nKestfieldJoin{0};

double Dist2(double ax, double ay, double bx, double by) {
    return std::hypot(bx - ax, by - ay);
}

// The offsets of a point written away from its sight, in whole centimetres:
// across the line of sight (ET), along it (ER) and in height (EV).
void Offsets(const CVisee& v, const CStationVavo* station, const XKestfieldPoint& p, int& pv, int& et,
             int& er, int& ev) {
    // All four start at zero, and zero means "write nothing" to WriteKestfieldPoint, so every
    // early way out leaves a valid result.
    pv = et = er = ev = 0;
    // Differences up to 0.00001 count as none, so that rounding does not produce offsets.
    const bool xyDiffer = std::fabs(p.x - v.m_dXpt) > 0.00001 || std::fabs(p.y - v.m_dYpt) > 0.00001;
    if (std::fabs(p.z - v.m_dZpt) > 0.00001) pv = 7;
    // Without a station there is no line of sight, so ET and ER stay zero; the height offset does
    // not depend on it and is still computed.
    if (station && xyDiffer) {
        const double sx = station->m_dXst, sy = station->m_dYst;
        const double len = Dist2(sx, sy, v.m_dXpt, v.m_dYpt);
        // With the station standing on the sight's point, the direction would be a division by
        // zero.
        if (len > 0) {
            const double ux = (v.m_dXpt - sx) / len, uy = (v.m_dYpt - sy) / len;
            // The line through the sight's point across u meets the line from
            // the station through the written point.
            const double dx = p.x - sx, dy = p.y - sy;
            const double denom = dx * ux + dy * uy;
            // The denominator vanishes when the written point is at the station or square to the
            // line of sight from it; the two lines then do not meet and no offset is given.
            if (std::fabs(denom) > 1e-12) {
                const double t = len / denom;
                const double ix = sx + t * dx, iy = sy + t * dy;
                // The sign of the cross product tells the side. With the station at (0,0), the
                // sight at (10,0) and the written point at (10,1), cross is 1 and ET becomes -100,
                // with ER 0. A written point at (20,0) gives ET 0 and ER 1000.
                const double cross = ux * (iy - v.m_dYpt) - uy * (ix - v.m_dXpt);
                double across = Dist2(v.m_dXpt, v.m_dYpt, ix, iy) * 100.0;
                if (cross > 0.00001)
                    across = -across;
                else if (std::fabs(cross) < 0.00001)
                    across = 0;
                // The conversion cuts toward zero and does not round: 12.9 centimetres become 12.
                et = static_cast<int>(across);
                er = static_cast<int>((Dist2(sx, sy, p.x, p.y) - Dist2(sx, sy, ix, iy)) * 100.0);
            }
        }
    }
    if (pv) ev = static_cast<int>((p.z - v.m_dZpt) * 100.0);
}

} // namespace

int NextKestfieldJoin() {
    return ++g_nKestfieldJoin;
}

void WriteKestfieldStation(std::string& out, const CStationVavo& station) {
    out += Format("2=%s\n3=%.3lf\n", station.m_strNumSt.c_str(), station.m_dHt);
}

// The point is taken by value because its code is extended here. A sight that carries a position
// is written with the point's coordinates; any other is written with its measures, and the
// displacement goes into the code as offsets.
void WriteKestfieldPoint(std::string& out, const CVisee& v, const CStationVavo* station, XKestfieldPoint p) {
    int pv, et, er, ev;
    Offsets(v, station, p, pv, et, er, ev);
    out += "5=" + p.name + "\n";
    if (!SightCarriesPosition(v)) {
        out += Format("6=%.3lf\n", v.m_dHp);
        // A reading with the circle on the left is turned into its equivalent on the other face:
        // 250 and 300 gons become 50 and 100. Exactly 400 is left as it is, since only values
        // above it are reduced.
        if (v.m_strAttrib[0] == "Cercle à gauche") {
            double az = v.m_dAz + 200;
            if (az > 400) az -= 400;
            out += Format("7=%.4lf\n8=%.4lf\n", az, 400 - v.m_dDz);
        } else {
            out += Format("7=%.4lf\n8=%.4lf\n", v.m_dAz, v.m_dDz);
        }
        out += Format("9=%.3lf\n", v.m_dDsp);
        // Each offset is put in front of the code, so the last one tested comes first: PV 7, ET
        // -100 and EV 30 with the code "1.2" give "EV.30;ET.-100;PV.7;1.2".
        if (pv) p.code = Format("PV.%d;", pv) + p.code;
        if (et) p.code = Format("ET.%d;", et) + p.code;
        if (er) p.code = Format("ER.%d;", er) + p.code;
        if (ev) p.code = Format("EV.%d;", ev) + p.code;
    } else {
        out += Format("38=%.3lf\n37=%.3lf\n39=%.3lf\n", p.x, p.y, p.z);
    }
    // The line end must come before the object text, which brings its own leading ";": "2.3"
    // becomes "2.3;LF" and then "2.3;LF;" with the object's name and parameters.
    if (p.lineEnd) p.code += p.code.empty() ? "LF" : ";LF";
    p.code += p.codedObject;
    if (!p.code.empty()) out += "4=" + p.code + "\n";
}

namespace {

// The code behind a coded object, when the object is the codification's own.
const CCode* CodeOf(const XViseeCodedObject& owner) {
    const auto* object = dynamic_cast<const XCode*>(&owner);
    return object ? object->GetCCode() : nullptr;
}

// The "-" that marks a code of the alignment kind in a code word.
std::string KindPrefix(const XViseeCodedObject& owner) {
    const CCode* code = CodeOf(owner);
    return code && code->m_nType == CCode::kAlignment ? "-" : "";
}

// What a coded object writes of its name and first node's parameters.
std::string CodedObjectText(const XViseeCodedObject& owner) {
    std::string text = ";" + KindPrefix(owner) + owner.GetCodedName();
    const std::vector<const XViseeCodeNode*> nodes = owner.GetCodeNodes();
    if (!nodes.empty()) {
        const XViseeCodeValues values = nodes.front()->GetCodeValues();
        // Both limits are needed: nbParam says how many parameters count, and the size of the
        // array keeps the read inside it.
        for (int i = 0; i < values.nbParam && i < static_cast<int>(values.params.size()); ++i)
            text += Format(".%d", values.params[static_cast<std::size_t>(i)]);
    }
    return text;
}

// The drawn line of an alignment, none before it is generated.
const XPolyline* DrawnLine(const XViseeCodedObject& owner) {
    const auto* object = dynamic_cast<const XCode*>(&owner);
    if (!object || object->GetGraphics().empty()) return nullptr;
    return dynamic_cast<const XPolyline*>(object->GetGraphics().front());
}

// Where the line carries the node: the index of its vertex, -1 when none does.
int VertexOf(const std::unordered_map<std::uint64_t, int>& vertexAt, const XViseeCodeNode* node) {
    const auto* vertex = dynamic_cast<const CCodeVertex*>(node);
    if (!vertex) return -1;
    const auto found = vertexAt.find(vertex->GetLinkId());
    return found == vertexAt.end() ? -1 : found->second;
}

// A symbol's point moved along its direction by its code's first offset
// (d across X, e across Y, both at the first node's scale).
void Displace(XKestfieldPoint& p, const XViseeCodedObject& owner, const XViseeCodeNode* first, bool dBoth) {
    const auto* node = dynamic_cast<const CCodeVertex*>(first);
    const CCode* code = CodeOf(owner);
    const CDeport* offset = code ? code->GetDeport(0) : nullptr;
    // If the node, the code or its offset is missing, the point stays where it is, and the caller
    // writes it undisplaced.
    if (!node || !offset || offset->m_dDeports.empty()) return;
    const double d = offset->m_dDeports[0];
    // With dBoth, or when there is a single value, the same offset serves both axes. At angle 0
    // with d 2 and scale 0.5, X grows by 1 and Y does not move.
    const double e = dBoth || offset->m_dDeports.size() < 2 ? d : offset->m_dDeports[1];
    const double a = node->GetAngleXY(), scale = node->m_dEchelleX;
    p.x += std::cos(a) * d * scale;
    p.y += std::sin(a) * e * scale;
}

// Serves for one run: Run moves the text out at its end, while the object numbers and the known
// owners go on from where they were.
class XKestfieldExport {
public:
    XKestfieldExport(XDocFieldBook& doc) : m_doc(doc) {}

    std::string Run() {
        const std::string* previous = nullptr;
        for (const CVisee* v : m_doc.m_arrVisees.Items()) {
            // The names are compared through a pointer into the document's own sights, so the book
            // must not change during the run. A name without a station writes no record and sets
            // m_station to null, which leaves the following points without ET and ER.
            if (!previous || *previous != v->m_strStation) {
                m_station = m_doc.FindStation(v->m_strStation);
                if (m_station) WriteKestfieldStation(m_out, *m_station);
            }
            previous = &v->m_strStation;
            Sight(*v);
        }
        return std::move(m_out);
    }

private:
    // What the export knows of a coded object: its number (given at its
    // first sight, from 1), its nodes in order and where each stands, read
    // once so that a long line costs no walk per node.
    struct Owner {
        int number = 0;
        std::vector<const XViseeCodeNode*> nodes;
        std::unordered_map<const XViseeCodeNode*, std::size_t> at;
        std::string text; // CodedObjectText
        std::vector<const XVertex*> line; // the drawn line's vertices, alignments only
        std::unordered_map<std::uint64_t, int> vertexAt; // a node's vertex in the line
    };
    // Fills the entry at the first meeting and returns the same one afterwards. References into an
    // unordered_map survive later insertions, so Sight can hold on to its entry while others are
    // added.
    Owner& OwnerOf(const XViseeCodedObject* owner) {
        auto [it, added] = m_owners.try_emplace(owner);
        if (added) {
            it->second.nodes = owner->GetCodeNodes();
            for (std::size_t i = 0; i < it->second.nodes.size(); ++i)
                it->second.at.emplace(it->second.nodes[i], i);
            it->second.text = CodedObjectText(*owner);
            if (const XPolyline* line = DrawnLine(*owner))
                for (const auto& vertex : line->GetVertexList()) {
                    // The index is the line's size before the vertex is added, which is its own
                    // position. The first vertex of a node wins, and vertices without a node are
                    // still stored because Sight writes them as intermediate points.
                    if (vertex->m_codeNode)
                        it->second.vertexAt.try_emplace(vertex->m_codeNode, static_cast<int>(it->second.line.size()));
                    it->second.line.push_back(vertex.get());
                }
        }
        return it->second;
    }
    // Called for alignments alone, so these are numbered without gaps in the order of their first
    // sight; zero means not numbered yet.
    int Number(Owner& owner) {
        if (!owner.number) owner.number = ++m_nNumbered;
        return owner.number;
    }

    void Point(const CVisee& v, const CStationVavo* station, XKestfieldPoint p) {
        // The first point of a sight keeps the sight's name and each further one gets a new join
        // name, since two points of one name could not be told apart.
        p.name = m_nWritten++ ? Format("J.%d", NextKestfieldJoin()) : v.m_strPoint;
        WriteKestfieldPoint(m_out, v, station, std::move(p));
    }

    void Sight(const CVisee& v) {
        m_nWritten = 0;
        const CStationVavo* station = SightCarriesPosition(v) ? nullptr : m_station;
        XKestfieldPoint base;
        base.x = v.m_dXpt;
        base.y = v.m_dYpt;
        base.z = v.m_dZpt;
        // A sight on a point that is itself a station is written once with code 30, and its coded
        // objects are not looked at.
        if (m_doc.FindStation(v.m_strPoint)) {
            base.code = "30";
            Point(v, nullptr, base);
            return;
        }
        std::vector<const XViseeCodeNode*> nodes;
        for (const XViseeCodeNode* n : v.GetCodeVertices())
            if (n && n->IsCodeVertex() && n->GetOwnerObject()) nodes.push_back(n);
        if (nodes.empty()) {
            Point(v, nullptr, base);
            return;
        }
        for (const XViseeCodeNode* node : nodes) {
            const XViseeCodedObject* owner = node->GetOwnerObject();
            Owner& known = OwnerOf(owner);
            const std::vector<const XViseeCodeNode*>& all = known.nodes;
            const auto found = known.at.find(node);
            // A node that its owner does not list gets the position past the end, which makes both
            // prev and next null; their kinds then read -1, a value that none of the comparisons
            // below match.
            const std::size_t at = found == known.at.end() ? all.size() : found->second;
            const XViseeCodeNode* prev = at > 0 && at < all.size() ? all[at - 1] : nullptr;
            const XViseeCodeNode* next = at + 1 < all.size() ? all[at + 1] : nullptr;
            const int kind = node->GetCodeValues().liaison;
            const int prevKind = prev ? prev->GetCodeValues().liaison : -1;
            const int nextKind = next ? next->GetCodeValues().liaison : -1;
            // Each node starts from the sight's own position, so a sight shared by two objects
            // gives a separate set of points for each.
            XKestfieldPoint p = base;
            switch (owner->GetCodedKind()) {
            case XViseeCodedObject::Kind::Alignement: {
                const int n = Number(known);
                bool passObject = false, arc = false, pendingLf = false;
                // Traced for object 4 with nodes of kinds 2, 2, 2, 3: the codes are "1.4", "5.4",
                // "5.4" followed by an arc point "3.4", and "2.4" with the line end. The first has
                // no previous node, and the arc point comes where the next node is no longer of
                // kind 2.
                std::string prefix = "1";
                switch (kind) {
                case 0:
                    passObject = true;
                    break;
                case 1:
                    prefix = prevKind == 2 ? "2" : "1";
                    break;
                case 2:
                    prefix = (prevKind == 2 || prevKind == 6) ? "5" : prev ? "2" : "1";
                    arc = next && nextKind != 2;
                    break;
                case 3:
                    prefix = (prevKind == 1 || prevKind == 5) ? "1" : "2";
                    p.lineEnd = true;
                    passObject = true;
                    break;
                case 4:
                    prefix = "2";
                    // The line end is held back for the arc's middle point, which is written after
                    // this one and must be the last of the line.
                    pendingLf = true;
                    arc = true;
                    break;
                case 6:
                    arc = next && nextKind != 2;
                    break;
                case 8:
                    prefix = "2";
                    p.lineEnd = true;
                    passObject = true;
                    break;
                default:
                    break;
                }
                p.code = prefix + Format(".%d", n);
                // The line's vertices since the previous node's, each where the
                // line puts it; the node's own vertex last, with the object.
                const std::vector<const XVertex*>& line = known.line;
                const int own = VertexOf(known.vertexAt, node);
                const int before = prev ? VertexOf(known.vertexAt, prev) : -1;
                // With the previous node at vertex 3 and this one at 6, vertices 4 and 5 are
                // written first. If the previous node has no vertex or a later one, the range is
                // empty and just the node's own vertex follows.
                const int from = before >= 0 && before < own ? before + 1 : own;
                for (int i = from; own >= 0 && i < own; ++i) {
                    XKestfieldPoint between = p;
                    // The end mark belongs to the node's own point; on an intermediate one it
                    // would close the line too early.
                    between.lineEnd = false;
                    between.x = line[static_cast<std::size_t>(i)]->m_x;
                    between.y = line[static_cast<std::size_t>(i)]->m_y;
                    between.z = line[static_cast<std::size_t>(i)]->m_z;
                    Point(v, station, between);
                }
                if (own >= 0) {
                    const XVertex& at = *line[static_cast<std::size_t>(own)];
                    // The line may carry the node away from the measured place; the difference
                    // between this position and the sight is what Offsets turns into ET, ER and
                    // EV.
                    p.x = at.m_x, p.y = at.m_y, p.z = at.m_z;
                }
                // Set after the loop above, because the intermediate points are copies of p and
                // would otherwise each repeat the object.
                if (passObject) p.codedObject = known.text;
                Point(v, station, p);
                if (arc) {
                    // The middle of the arc the line draws from the node's
                    // vertex; the vertex itself on a straight segment.
                    XKestfieldPoint middle = p;
                    middle.code = Format("3.%d", n);
                    middle.lineEnd = pendingLf;
                    middle.codedObject = known.text;
                    // An arc needs a following vertex to end on, so the last vertex of the line is
                    // excluded before GetMidPoint is called.
                    if (own >= 0 && static_cast<std::size_t>(own) + 1 < line.size() &&
                        line[static_cast<std::size_t>(own)]->IsArc()) {
                        double mid[3];
                        if (line[static_cast<std::size_t>(own)]->GetMidPoint(line[static_cast<std::size_t>(own) + 1], mid))
                            middle.x = mid[0], middle.y = mid[1], middle.z = mid[2];
                    }
                    Point(v, station, middle);
                }
                break;
            }
            case XViseeCodedObject::Kind::Symbole: {
                // A symbol is written with its code at its last node, when all its points are
                // known; the earlier nodes give plain points without a code.
                if (all.empty() || all.back() != node) {
                    Point(v, station, p);
                    break;
                }
                const XViseeCodeValues first = all.front()->GetCodeValues();
                const bool isFirst = all.front() == node;
                // Lists the first node's parameters from a given index: for 5, 12 and 3, params(0)
                // gives ".5.12.3" and params(1) gives ".12.3".
                auto params = [&](int from) {
                    std::string s;
                    for (int i = from; i < first.nbParam && i < static_cast<int>(first.params.size()); ++i)
                        s += Format(".%d", first.params[static_cast<std::size_t>(i)]);
                    return s;
                };
                const std::string name = KindPrefix(*owner) + owner->GetCodedName();
                const std::string bare = owner->GetCodedName();
                // With this option the parameters are those of the node itself, and the name goes
                // without the kind prefix.
                if (owner->GetCodeInfo().firstOption) {
                    const XViseeCodeValues own = node->GetCodeValues();
                    p.code = bare;
                    for (int i = 0; i < own.nbParam && i < static_cast<int>(own.params.size()); ++i)
                        p.code += Format(".%d", own.params[static_cast<std::size_t>(i)]);
                } else if (kind == 1) {
                    p.code = name + params(1);
                    Displace(p, *owner, all.front(), false);
                } else if (kind == 3 || kind == 4 || kind == 6) {
                    p.code = name + params(0);
                } else if (kind == 5 || kind == 7) {
                    p.code = name + params(isFirst ? 1 : 0);
                } else if (kind == -5 || kind == -7) {
                    // Negative kinds always carry the "-", whatever the type of the code; the
                    // others take it from KindPrefix.
                    p.code = "-" + bare + params(isFirst ? 1 : 0);
                }
                // A symbol on a single node gives two points: the sight's own without a code, then
                // a displaced one that bears the code. The copy must be taken before the code is
                // cleared.
                if (isFirst && (kind == 5 || kind == 7 || kind == -5 || kind == -7)) {
                    XKestfieldPoint second = p;
                    Displace(second, *owner, all.front(), true);
                    p.code.clear();
                    Point(v, station, p);
                    Point(v, station, second);
                } else {
                    Point(v, station, p);
                }
                break;
            }
            default:
                Point(v, station, p);
                break;
            }
        }
    }

    XDocFieldBook& m_doc;
    const CStationVavo* m_station = nullptr;
    std::unordered_map<const XViseeCodedObject*, Owner> m_owners;
    int m_nNumbered = 0;
    std::string m_out;
    int m_nWritten = 0;
};

} // namespace

int ExportCarnetKestfield(CKestDoc& doc, const std::string& path) {
    // A new exporter for each call starts the object numbers again at 1, while the join names
    // continue from the shared counter.
    return WriteFieldBookExport(path, XKestfieldExport(*FieldBookOf(&doc)).Run(), true);
}
