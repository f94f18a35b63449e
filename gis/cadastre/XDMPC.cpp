/*
 * Holds a cadastral modification document with its mother and daughter parcels, saves and reads
 * it, and works out the daughters' contours and areas. ComputeDaughterContours cuts each mother's
 * cadastral contour into faces along the member polylines, then hands the faces to daughters,
 * first by nearness to their field contours and then by asking the user. ComputeDaughterAreas
 * turns field and cadastral contours into areas and spreads the difference from the mother's
 * cadastral area. CheckMother tests the input for that step and uses the same limit of one tenth
 * of that area. Members are borrowed pointers, while the parcels are owned.
 */
#include "gis/cadastre/XDMPC.h"

#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::text::Format;

KST_IMPLEMENT_SERIAL(XDMPC, "XDMPC", 1)

XDMPC::XDMPC() {
    m_nKind = kKind;
}

XDMPC::~XDMPC() = default;

// Refuses null, the document itself and a member it already holds. An entity has one parent at a
// time, so it is taken out of its former parent before this one is set.
bool XDMPC::AddMember(XEntity* member) {
    if (!member || member == this || std::find(m_members.begin(), m_members.end(), member) != m_members.end())
        return false;
    if (member->m_pParent && member->m_pParent != this) member->m_pParent->RemoveMember(member);
    m_members.push_back(member);
    member->m_pParent = this;
    return true;
}

bool XDMPC::RemoveMember(XEntity* member) {
    const auto it = std::find(m_members.begin(), m_members.end(), member);
    if (!member || it == m_members.end()) return false;
    m_members.erase(it);
    // The parent is cleared only if it is still this document, so an entity that already belongs
    // elsewhere keeps its new parent.
    if (member->m_pParent == this) member->m_pParent = nullptr;
    return true;
}

void XDMPC::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_strDepartement);
        // Two fields share one stored text, so reading has to cut it again at the bar.
        ar.WriteString(Format("%s|%s", m_strCommune.c_str(), m_strNomCommune.c_str()));
        ar.WriteString(m_strSection);
        ar.WriteString(m_strDescription);
        ar.WriteU32(static_cast<std::uint32_t>(m_nEchelleOrigine));
        ar.WriteU32(static_cast<std::uint32_t>(m_nEchelleImpression));
        ar.WriteU16(m_nNature);
        ar.WriteU16(m_nLotissement);
        ar.WriteU16(m_nAppliquerHelmert);
        // An empty array stands where the members once were, which keeps the layout that the
        // reading branch steps over.
        ar.WriteCount(0);
        ar.WriteObjectArray(m_arrParcellesMeres);
        ar.WriteObjectArray(m_arrPointsCalage);
        ar.WriteCount(m_arrPointsStructure.size());
        for (const XCoord& point : m_arrPointsStructure)
            ar.WriteObject(&point);
        m_helmert.Serialize(ar);
        return;
    }
    const int version = ar.FileVersion();
    m_strDepartement = ar.ReadString();
    const std::string commune = ar.ReadString();
    // Cut at the first bar: "12|A|B" gives "12" and "A|B". Without a bar, find returns npos,
    // substr then takes the whole text, and the name stays empty.
    const std::size_t bar = commune.find('|');
    m_strCommune = commune.substr(0, bar);
    m_strNomCommune = bar == std::string::npos ? std::string() : commune.substr(bar + 1);
    m_strSection = ar.ReadString();
    m_strDescription = ar.ReadString();
    // Files before version 35 carry no scales and get 2000 for both.
    m_nEchelleOrigine = m_nEchelleImpression = 2000;
    if (version >= 35) {
        m_nEchelleOrigine = static_cast<std::int32_t>(ar.ReadU32());
        m_nEchelleImpression = static_cast<std::int32_t>(ar.ReadU32());
    }
    m_nNature = ar.ReadU16();
    m_nLotissement = ar.ReadU16();
    m_nAppliquerHelmert = ar.ReadU16();
    // Members of an older drawing: the drawing of the document makes them again.
    ar.SkipObjectArray<XEntity>();
    std::vector<std::unique_ptr<XParcelle>> meres;
    ar.ReadObjectArray(meres);
    // Later loops read through each pointer without a test, so null entries must not get into the
    // array.
    std::erase_if(meres, [](const auto& mere) { return !mere; });
    for (auto& mere : meres)
        mere->m_pParent = nullptr;
    m_arrParcellesMeres = std::move(meres);
    std::vector<std::unique_ptr<XPointCalage>> points;
    ar.ReadObjectArray(points);
    std::erase_if(points, [](const auto& point) { return !point; });
    m_arrPointsCalage = std::move(points);
    m_arrPointsStructure.clear();
    // The structure points exist from version 34 on. They are archived as objects but kept by
    // value, so each one read is copied out of its temporary owner.
    if (version >= 34) {
        std::vector<std::unique_ptr<XCoord>> structure;
        ar.ReadObjectArray(structure);
        for (const auto& point : structure)
            if (point) m_arrPointsStructure.push_back(*point);
    }
    m_helmert.Serialize(ar);
}

void XDMPC::ResolveContours(const std::vector<CContour*>& contours) {
    for (auto& mere : m_arrParcellesMeres)
        mere->ResolveContours(contours);
}

void XDMPC::RemoveFromDatabase() {
    // Taken before the base class removes the entity, so that the array entry is dropped whatever
    // that removal does to m_pDoc.
    auto* doc = dynamic_cast<XCadastreDocument*>(m_pDoc);
    XEntity::RemoveFromDatabase();
    if (doc) doc->RemoveDMPC(this);
}

void XDMPC::RenamePoint(const std::string& oldName, const std::string& newName) {
    // The two names of a point are tested apart, so a point that carries the old name on both
    // sides is renamed on both.
    for (auto& point : m_arrPointsCalage) {
        if (point->m_strPointCadastre == oldName) point->m_strPointCadastre = newName;
        if (point->m_strPointTerrain == oldName) point->m_strPointTerrain = newName;
    }
}

void XDMPC::ForgetContour(const CContour* contour) {
    for (auto& mere : m_arrParcellesMeres)
        mere->ForgetContour(contour);
}

XParcelle* XDMPC::FindParcelUsing(const CContour* contour) const {
    for (const auto& mere : m_arrParcellesMeres)
        if (XParcelle* found = mere->FindUsing(contour)) return found;
    return nullptr;
}

std::string XDMPC::GetRow() const {
    return m_strSection + "\t" + m_strDescription;
}

void XDMPC::RegisterDMPCVariables(XDico& dico) {
    dico.AddCategory("DMPC", this);
    dico.AddString("DMPCDEPARTEMENT", &XDMPC::m_strDepartement, 64);
    dico.AddString("DMPCCOMMUNE", &XDMPC::m_strCommune, 64);
    dico.AddString("DMPCSECTION", &XDMPC::m_strSection, 64);
    dico.AddString("DMPCDESCRIPTION", &XDMPC::m_strDescription, 256);
    dico.AddLong("DMPCECHELLEORIGINE", &XDMPC::m_nEchelleOrigine);
    dico.AddLong("DMPCECHELLEIMPRESSION", &XDMPC::m_nEchelleImpression);
    dico.AddString("PMSECTION", &XDMPC::m_strPMSection, 64);
    dico.AddString("PMNUMERO", &XDMPC::m_strPMNumero, 64);
    dico.AddString("PMSUPERFICIE", &XDMPC::m_strPMSuperficie, 64);
    dico.AddString("PMPROPRIETAIRE", &XDMPC::m_strPMProprietaire, 256);
    dico.AddString("PFSECTION", &XDMPC::m_strPFSection, 64);
    dico.AddString("PFNUMERO", &XDMPC::m_strPFNumero, 64);
    dico.AddString("PFSUPERFICIE", &XDMPC::m_strPFSuperficie, 64);
    dico.AddString("PFPROPRIETAIRE", &XDMPC::m_strPFProprietaire, 256);
    dico.AddString("PMTOTALSUPERFICIE", &XDMPC::m_strPMTotalSuperficie, 64);
    dico.AddString("PFTOTALSUPERFICIE", &XDMPC::m_strPFTotalSuperficie, 64);
    dico.AddShort("PFARPENTAGE", &XDMPC::m_nPFArpentage);
    dico.AddString("COMMENTAIRE", &XDMPC::m_strCommentaire, 256);
}

XDMPC& XDMPC::GetDictionaryInstance() {
    // Made at the first call and kept until the program ends, so the address that
    // RegisterDMPCVariables hands over stays valid when it is run on this object.
    static XDMPC instance;
    return instance;
}

namespace {

// The distance within which the end of a division line counts as touching the boundary.
constexpr double kContact = 0.001;

// Returns false so that a caller can show its message and fail in one statement.
bool Inform(const std::string& text) {
    XShowMessage(kMbOk | kMbIconInformation, text);
    return false;
}

bool AskYes(const std::string& text) {
    return XShowMessage(kMbYesNo | kMbIconQuestion, text) == kIdYes;
}

// Twice the signed area of the walk's outline, positive counter-clockwise.
double SignedArea(const std::vector<XSegment>& walk) {
    // Takes the chords only, not the arcs. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1
    // + 1 + 0 = 2; walked the other way it gives -2. The callers need the sign, not the size.
    double sum = 0;
    for (const XSegment& s : walk)
        sum += s.start[0] * s.end[1] - s.end[0] * s.start[1];
    return sum;
}

std::unique_ptr<XPolyline> FaceOf(const std::vector<XSegment>& walk) {
    // Each segment gives its start only; the end of the last one falls on the first start, and
    // closing the polyline supplies that side.
    auto face = std::make_unique<XPolyline>();
    for (const XSegment& s : walk)
        face->AddVertex(std::make_unique<XVertex>(s.start[0], s.start[1], s.start[2]));
    face->SetClosed(true);
    face->UpdateExtents();
    return face;
}

int RoundedArea(const XPolyline& polyline) {
    // The sign depends on the direction of the outline, so it is dropped before rounding to a
    // whole number.
    return RoundToInt(std::fabs(polyline.ComputeSurface()));
}

// The faces a mother's cadastral contour is cut into by the member
// polylines; false when the whole command must stop (its message shown).
// An open division leaves no faces and lets the next mother go on.
bool TraceFaces(const CContour& contour, const std::vector<XEntity*>& members,
                std::vector<std::unique_ptr<XPolyline>>& faces) {
    // The work is done on a copy, because it may be reversed and is given extra vertices where
    // division lines touch it; the contour itself must not change.
    XPolyline copy;
    if (!contour.CopyInto(copy)) return false;
    if (!copy.IsCounterClockwise()) copy.Reverse();
    // An outline that is still not counter-clockwise after being reversed encloses no usable area,
    // and the command stops without a message.
    if (!copy.IsCounterClockwise()) return false;

    std::vector<const XPolyline*> lines;
    for (XEntity* member : members)
        if (const auto* line = dynamic_cast<const XPolyline*>(member); line && line->GetVertexCount() >= 2)
            lines.push_back(line);
    for (const XPolyline* line : lines) {
        // Both ends of each line are tried; vertex numbers start at 1. Where an end touches the
        // boundary, a vertex is put in, since a walk can turn from the boundary into the line only
        // where segments meet end to end.
        for (const int number : {1, line->GetVertexCount()}) {
            const std::array<double, 3> v = line->GetVertex(number);
            double point[3] = {v[0], v[1], 0}, hit[3];
            if (copy.HitTest(point, hit, kContact, 0, nullptr)) copy.InsertVertexAt(point, kContact);
        }
    }

    // The boundary is walked only counter-clockwise, each piece once; the
    // division lines go in twice, once for the face on either side.
    std::vector<XSegment> pool;
    copy.GetSegments(pool);
    // The mark 1 tells boundary pieces from division pieces later on, where only a piece marked 0
    // may be turned round.
    for (XSegment& s : pool)
        s.m_nFlag = 1;
    std::vector<XSegment> division;
    for (const XPolyline* line : lines)
        line->GetSegments(division);
    // One copy goes in before the search for loose ends. With both copies present, a loose end
    // would coincide with the end of its own twin and could no longer be told from a joined one.
    pool.insert(pool.end(), division.begin(), division.end());

    int which = 0;
    if (const XSegment* open = XEntity::FindOpenSegmentEnd(pool, which)) {
        const double* at = which == 1 ? open->start : open->end;
        Inform(Format("Contour ouvert au point %.3lf, %.3lf", at[0], at[1]));
        return true;
    }
    // The second copy serves the face on the other side. A four-sided contour cut from corner to
    // corner by one line gives 4 + 2 = 6 pieces, used up by two triangles of three.
    pool.insert(pool.end(), division.begin(), division.end());

    // Each segment closes at most one face, and a rejected walk is put back
    // turned: the tries are bounded so that a damaged pool cannot loop.
    std::size_t tries = 2 * pool.size() + 2;
    // Each round takes the first piece and follows the pool from end to start until the walk is
    // back at its beginning. Fewer than three pieces cannot make a face.
    while (pool.size() >= 3) {
        if (tries-- == 0) return Inform("Erreur interne contour non fermé");
        std::vector<XSegment> walk{pool.front()};
        pool.erase(pool.begin());
        // The pool has already lost the first piece, so this is the largest number a walk can
        // hold; at that length there is nothing left to search.
        const std::size_t bound = pool.size() + 1;
        auto closes = [&walk](const XSegment& s) {
            return std::fabs(s.end[0] - walk.front().start[0]) <= 1e-5 &&
                   std::fabs(s.end[1] - walk.front().start[1]) <= 1e-5;
        };
        while (!closes(walk.back())) {
            const std::ptrdiff_t next =
                walk.size() < bound ? XEntity::FindNextSegment(pool, walk.back()) : -1;
            if (next < 0) return Inform("Erreur interne contour non fermé");
            walk.push_back(pool[static_cast<std::size_t>(next)]);
            pool.erase(pool.begin() + next);
        }
        // Only a counter-clockwise walk of three pieces or more is a face. Its pieces are not put
        // back, so they cannot serve another face.
        if (walk.size() >= 3 && SignedArea(walk) > 0) {
            faces.push_back(FaceOf(walk));
            continue;
        }
        // A division piece may be walked either way, so when it led to a wrong walk it is turned
        // for the next try. A boundary piece keeps its direction, as the inside lies on one side
        // of it. The walk goes back to the front, so the same piece leads again.
        if (walk.front().m_nFlag == 0) {
            std::swap(walk.front().start, walk.front().end);
        }
        pool.insert(pool.begin(), walk.begin(), walk.end());
    }
    return true;
}

// The face nearest to the polyline's vertices, the earlier on equal sums; -1 when none.
std::ptrdiff_t NearestFace(const XPolyline& polyline, const std::vector<std::unique_ptr<XPolyline>>& faces) {
    std::ptrdiff_t best = -1;
    // Starts above any finite sum, so the first face with one is taken; a NaN sum compares false
    // and is passed over.
    double bestSum = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const double sum = polyline.SumVertexDistancesTo(*faces[i]);
        if (sum < bestSum) bestSum = sum, best = static_cast<std::ptrdiff_t>(i);
    }
    return best;
}

} // namespace

void XDMPC::ComputeDaughterContours(XCadastreDocument& doc, const FaceContourMaker& makeContour) {
    if (m_arrParcellesMeres.empty()) {
        Inform("Vous devez renseigner au moins une parcelle mère avant de caculer les sperficies graphiques "
               "des parcelles filles");
        return;
    }
    for (auto& mere : m_arrParcellesMeres) {
        const CContour* cadastre = mere->m_pContourCadastre;
        if (!cadastre) return;
        mere->m_dSurfaceGraphique = RoundedArea(*cadastre);
        doc.MarkCadastreModified();

        std::vector<std::unique_ptr<XPolyline>> faces;
        // False ends the command for the remaining mothers too, while an empty list only passes
        // over this one. Mothers already handled keep their results.
        if (!TraceFaces(*cadastre, m_members, faces)) return;
        if (faces.empty()) continue;

        // Daughters with a field contour go first, since their position tells which face is
        // theirs. What they leave over is offered to the others by question.
        std::vector<XParcelle*> withField, withoutField;
        for (auto& fille : mere->m_arrFilles)
            (fille->m_pContourTerrain ? withField : withoutField).push_back(fille.get());

        // Asked once per mother; No keeps the graphical areas but makes no
        // contour from the field contours.
        bool create = true;
        if (!withField.empty())
            create = AskYes("Voulez-vous créer les contours cadastres correspondant aux contours terrains");
        for (XParcelle* fille : withField) {
            // A copy of the field contour is moved by the Helmert transformation before it is
            // compared with the faces, which lie in the coordinates of the cadastral contour. The
            // field contour stays in place.
            XPolyline moved;
            if (!fille->m_pContourTerrain->CopyInto(moved)) continue;
            moved.TransformByHelmert(m_helmert, false);
            const std::ptrdiff_t nearest = NearestFace(moved, faces);
            if (nearest < 0) continue;
            const XPolyline& face = *faces[static_cast<std::size_t>(nearest)];
            const int area = RoundedArea(face);
            fille->m_dSurfaceGraphique = area;
            doc.MarkCadastreModified();
            // With no cadastral contour yet, nothing needs confirming. With one of the same
            // rounded area, such as 512 and 512, replace stays false and the contour is kept
            // without a question; 512 against 515 asks.
            bool replace = !fille->m_pContourCadastre;
            if (fille->m_pContourCadastre) {
                const int current = RoundedArea(*fille->m_pContourCadastre);
                if (current != area)
                    replace = AskYes(Format("Un contour existe déjà pour la parcelle %s %s, Sactuelle=%d, "
                                            "Sdétectée=%d, Voulez-vous le remplacer?",
                                            fille->m_strSection.c_str(), fille->m_strNumero.c_str(), current,
                                            area));
            }
            // If the maker returns null, the daughter keeps the contour she had.
            if (create && replace && makeContour)
                if (CContour* made = makeContour(*fille, face)) fille->m_pContourCadastre = made;
            // The face is used up even if no contour was made from it, so no other daughter can
            // get it. The reference to it ends here.
            faces.erase(faces.begin() + nearest);
        }
        for (XParcelle* fille : withoutField) {
            // Erasing a face moves the next one into place i, so i advances only when the face was
            // not taken. A refused face remains for the daughters that follow.
            for (std::size_t i = 0; i < faces.size();) {
                const int area = RoundedArea(*faces[i]);
                CContour* made = nullptr;
                if (AskYes(
                        Format("Voulez-vous créer le contour cadastre pour la parcelle fille %s %s avec une "
                               "superficie graphique de %d m²",
                               fille->m_strSection.c_str(), fille->m_strNumero.c_str(), area)) &&
                    makeContour)
                    made = makeContour(*fille, *faces[i]);
                // Null covers a refusal by the user as well as a maker that is absent or made
                // nothing.
                if (!made) {
                    ++i;
                    continue;
                }
                fille->m_pContourCadastre = made;
                fille->m_dSurfaceGraphique = area;
                doc.MarkCadastreModified();
                faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

namespace {

constexpr unsigned int kMbIconWarning = 0x30;

double AreaOf(const CContour& contour) {
    return std::fabs(contour.ComputeSurface());
}

} // namespace

bool XDMPC::CheckMother(XParcelle& mere) {
    if (mere.m_dSurfaceCadastre <= 0.0001)
        Inform(Format("La superficie cadastrale de la parcelle mère %s %s doit être renseignée",
                      mere.m_strSection.c_str(), mere.m_strNumero.c_str()));
    if (!mere.m_pContourTerrain)
        return Inform(Format("Problème sur la parcelle %s %s: Une parcelle mère doit obligatoirement être "
                             "définie par un contour terrain",
                             mere.m_strSection.c_str(), mere.m_strNumero.c_str()));
    double surveyed = 0;
    std::size_t withField = 0, withCadastre = 0;
    for (auto& fille : mere.m_arrFilles) {
        const CContour* terrain = fille->m_pContourTerrain;
        // An owner is required only of daughters with a field contour; the others pass without
        // one.
        if (terrain && fille->m_strProprietaires.empty())
            return Inform(
                Format("Vous devez renseigner un nom de propriétaire pour la parcelle fille Section %s "
                       "numéro %s",
                       fille->m_strSection.c_str(), fille->m_strNumero.c_str()));
        if (terrain && !terrain->IsClosed()) {
            XShowMessage(kMbOk | kMbIconWarning,
                         Format("La parcelle fille %s de %s a un contour terrain %s qui n'est pas fermé\nFermez ce "
                                "contour pour continuer",
                                fille->m_strNumero.c_str(), mere.m_strNumero.c_str(), terrain->m_strName.c_str()));
            return false;
        }
        if (terrain) {
            surveyed += AreaOf(*terrain);
            ++withField;
        }
        if (fille->m_pContourCadastre) ++withCadastre;
        // Set during the checks, so daughters already passed keep the new value even if a later
        // one makes the check fail.
        fille->m_nArpentage = terrain ? 1 : 0;
    }
    const std::size_t count = mere.m_arrFilles.size();
    // Say the mother has 1000 and two of three daughters are surveyed. With 150 surveyed, more
    // than the tenth of 100, areas will be compensated and all three need a cadastral contour;
    // with 80 they do not, as the third takes the remainder.
    if (withField < count && surveyed > 0.1 * mere.m_dSurfaceCadastre && withCadastre < count)
        return Inform("L'ensemble des parcelles filles doit être associé à un contour cadastre pour permettre le "
                      "calcul des compensations");
    return true;
}

void XDMPC::ComputeDaughterAreas(XParcelle& mere) {
    double surveyed = 0, graphical = 0;
    std::size_t withField = 0;
    for (auto& fille : mere.m_arrFilles) {
        // The results are cleared so that a second run starts afresh. The graphical area is not: a
        // daughter without a cadastral contour keeps the value set earlier.
        fille->m_dCompensation = 0;
        fille->m_dSurfaceArpentee = 0;
        fille->m_dSurfaceCadastre = 0;
        if (fille->m_pContourTerrain) {
            fille->m_dSurfaceArpentee = AreaOf(*fille->m_pContourTerrain);
            fille->m_dSurfaceCadastre = RoundToInt(fille->m_dSurfaceArpentee);
            surveyed += fille->m_dSurfaceArpentee;
            ++withField;
        }
        if (fille->m_pContourCadastre) {
            fille->m_dSurfaceGraphique = RoundToInt(AreaOf(*fille->m_pContourCadastre));
            graphical += fille->m_dSurfaceGraphique;
        }
    }
    const std::size_t count = mere.m_arrFilles.size();
    // With every daughter surveyed, the rounded field areas stand and nothing is compensated.
    // Their unrounded sum is only compared with the mother's field contour, and a difference above
    // 0.0001 gives a message. A mother without daughters ends up here too.
    if (withField == count) {
        const double field = mere.m_pContourTerrain ? AreaOf(*mere.m_pContourTerrain) : 0;
        if (std::fabs(surveyed - field) > 0.0001)
            Inform(Format("La somme des arpentages est différentes de l'arpentage de la parcelle mère: %.2lf != %.2lf",
                          surveyed, field));
        return;
    }
    // One daughter is left unsurveyed and the rest are small, so she takes the remainder. With a
    // mother of 10000 and 612.4 surveyed, below the limit of 1000, she gets 9387.6, rounded to
    // 9388.
    if (withField + 1 == count && surveyed < 0.1 * mere.m_dSurfaceCadastre) {
        for (auto& fille : mere.m_arrFilles) {
            if (fille->m_pContourTerrain || !fille->m_pContourCadastre) continue;
            fille->m_dSurfaceCadastre = RoundToInt(mere.m_dSurfaceCadastre - surveyed);
            break;
        }
        mere.m_dCompensation = 0;
        return;
    }
    mere.m_dCompensation = 1;
    // A sum of zero would make r zero, and the divisions below would fail to give a number of any
    // use.
    if (graphical < 0.0001) {
        Inform("Les contours cadastre sont mal configurés pour les parcelles filles, compensation non réalisée");
        return;
    }
    // The ratio of drawn to cadastral area. For a mother of 1000 and daughters drawn as 408 and
    // 612, r is 1.02; the areas become 400 and 600, and the compensations -8 and -12.
    const double r = graphical / mere.m_dSurfaceCadastre;
    for (auto& fille : mere.m_arrFilles) {
        const double g = fille->m_dSurfaceGraphique;
        fille->m_dCompensation = RoundToInt(g / r - g);
        // A surveyed daughter gets a compensation figure as well, but her area remains the rounded
        // field area set in the first loop.
        if (!fille->m_pContourTerrain) fille->m_dSurfaceCadastre = RoundToInt(g / r);
    }
}

void FormatSurfaceHaACa(double area, std::string& text) {
    // Above this limit the text is left as the caller passed it, not emptied.
    if (area > 1e10) return;
    const double below = std::floor(area), above = std::ceil(area);
    // Rounds to the nearest whole number, a half going up: 12345.5 becomes 12346. For a whole
    // number both distances are 0 and either choice is the same.
    const long long whole = static_cast<long long>(area - below >= above - area ? above : below);
    // Splits the number into 10000s, 100s and the rest: 12346 gives 1, 23 and 46, written
    // "1ha23a46ca". Zero parts are left out except the last, so 10005 gives "1ha05ca" and 0 gives
    // "00ca".
    const long long h = whole / 10000, a = (whole - 10000 * h) / 100, c = whole - 100 * (100 * h + a);
    text.clear();
    if (h > 0) text += Format("%lldha", h);
    if (a > 0) text += Format("%02llda", a);
    text += Format("%02lldca", c);
}

XEntity* PickedEntity(XEntity* entity) {
    // A pick on a part stands for its parent, one level up. Members of an XDMPC are the exception
    // and are returned themselves, as is an entity without a parent; null comes back as null.
    if (entity && entity->m_pParent && entity->m_pParent->m_nKind != XDMPC::kKind) return entity->m_pParent;
    return entity;
}
