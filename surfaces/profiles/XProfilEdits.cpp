// The profile's settings, its dialogs as the logic reaches them, what they
// accept, and the work on generatrices: altitudes copied from another, the
// cut and fill between two, and the record the dimension blocks read.
#include "surfaces/profiles/XProfilEdits.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityStyle.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::text::Format;

namespace {

// Connects the profile's dialogs to its data. An edit call goes to a callback held in one shared
// set of dialogs; values travel out through the Get functions and come back through the Apply
// functions, which finish every check before the first change, then save the settings and
// regenerate the drawing. The list operations keep rows and generatrices consistent, since rows
// point to generatrices without owning them. The geometric part compares two generatrices by
// chainage, and lengths closer than the tolerance below count as equal.
constexpr double kTolerance = 1e-5;
const std::string kProfilKey = ".\\Initialisation\\ProfilLong\\";
const std::string kLigneKey = ".\\Initialisation\\ProfilLong\\Ligne\\";
// The three tables below share one index: title, vertical, first horizontal, second horizontal. It
// is also the index of m_pStyles and m_dHauteurs in a row, so an entry moved in one table must
// move in all of them.
const char* const kLigneStyleKeys[4] = {"StyleTitre", "StyleVertical", "StyleHorizontal1",
                                        "StyleHorizontal2"};
const char* const kLigneHeightKeys[4] = {"HauteurTitre", "HauteurVertical", "HauteurHorizontal1",
                                         "HauteurHorizontal2"};
const double kLigneHeightDefaults[4] = {6.0, 1.2, 3.5, 3.5};

// Built on first use, so it exists whenever a caller asks for it. Each Edit method tests the
// callback before calling it: with no dialog installed, an edit returns false as a Cancel would.
XProfilDialogs& Dialogs() {
    static XProfilDialogs dialogs;
    return dialogs;
}

// A settings text; false (text untouched) when the key is missing.
bool ReadSetting(const std::string& path, std::string& text) {
    // Read into a local first, so that a failed read cannot disturb the caller's text. ReadInt and
    // ReadReal rely on this to keep the current value when a key is missing.
    std::string read;
    if (!ReadKeyString(path, read, 256, "")) return false;
    text = read;
    return true;
}

void ReadInt(const std::string& path, std::int32_t& value) {
    std::string text;
    if (ReadSetting(path, text)) value = static_cast<std::int32_t>(platform::text::ToLong(text));
}

void ReadReal(const std::string& path, double& value) {
    std::string text;
    if (ReadSetting(path, text)) value = platform::text::ToDouble(text);
}

// Two decimals are kept: 1.256 is stored as 1.26, and the next read returns the rounded value.
void WriteReal(const std::string& path, double value) {
    WriteKeyString(path, Format("%.2lf", value));
}

void Inform(std::uint32_t id) {
    XShowMessage(kMbOk | kMbIconInformation, GetString(id));
}

void Stop(std::uint32_t id, const std::string& name) {
    XShowMessage(kMbOk | kMbIconError, FillMessage(GetString(id), {name}));
}

// Any answer other than Yes counts as a refusal, so the delete functions change nothing in that
// case.
bool Ask(const std::string& text) {
    return XShowMessage(kMbYesNo | kMbIconQuestion, text) == kIdYes;
}

// A null style becomes an empty name, which ApplyLigneValues treats as no style chosen.
std::string StyleName(const XEntityStyle* style) {
    return style ? style->GetStyleName() : std::string();
}

} // namespace

// Callers index m_generatrices with both positions right after this, so the range tests must come
// first. A position left at -1 by the dialog is caught here, and only the first failing test shows
// its message.
bool CheckGeneratricePair(const XProfil& profile, int first, int second) {
    const int n = static_cast<int>(profile.m_generatrices.size());
    if (first < 0 || first >= n) {
        Inform(53511);
        return false;
    }
    if (second < 0 || second >= n) {
        Inform(53512);
        return false;
    }
    if (first == second) {
        Inform(53513);
        return false;
    }
    return true;
}

namespace {

// A generatrix as drawn: chainage along, height exaggerated, as the graph
// draws it apart from the insertion point, which no difference depends on.
struct Drawn {
    std::vector<double> x, y;
};

// Heights are scaled by X scale over Z scale: with 200 and 100, a point 3 above the comparison
// level gets y = 6. m_nEchelleZ must not be zero; ComputeCubature checks it before calling.
Drawn DrawnOf(const XProfil& profile, const XPolyline& source) {
    const double ratio = static_cast<double>(profile.m_nEchelleX) / static_cast<double>(profile.m_nEchelleZ);
    Drawn drawn;
    drawn.x = source.GetCumulativeLengths(false);
    // Compare uses the size of x to index y as well, so x is cut to one entry per vertex. Any
    // further length, such as the closing one of a closed line, is dropped.
    drawn.x.resize(source.GetVertexList().size());
    drawn.y.reserve(drawn.x.size());
    for (const auto& v : source.GetVertexList())
        drawn.y.push_back((v->m_z - profile.m_dPlanComp) * ratio);
    return drawn;
}

// Cut and fill between two drawn lines over their common range, compared at
// every vertex of either (each interpolated at the other's) and split where
// they cross. Vertical steps (a drop) separate two stretches and hold no area.
XProfil::Cubature Compare(const Drawn& from, const Drawn& to) {
    // The sign convention is from minus to: where the first line is higher the area is cut, where
    // it is lower it is fill. Fewer than two points on either line, or no common range, gives zero
    // for both.
    XProfil::Cubature result;
    const std::size_t nf = from.x.size(), nt = to.x.size();
    if (nf < 2 || nt < 2) return result;
    const double lo = std::max(from.x.front(), to.x.front());
    const double hi = std::min(from.x.back(), to.x.back());
    if (hi - lo <= kTolerance) return result;
    std::size_t i = 0, j = 0;
    auto at = [](const Drawn& d, std::size_t k, double x) {
        const double x0 = d.x[k], x1 = d.x[k + 1];
        return d.y[k] + (d.y[k + 1] - d.y[k]) * (x - x0) / (x1 - x0);
    };
    double x = lo;
    while (x < hi) {
        // The segments that go on past x.
        while (i + 2 < nf && from.x[i + 1] <= x)
            ++i;
        while (j + 2 < nt && to.x[j + 1] <= x)
            ++j;
        // The stretch stops at the nearest vertex of either line or at the end of the common
        // range, so both lines are straight within it and the area formulas are exact.
        const double end = std::min({from.x[i + 1], to.x[j + 1], hi});
        if (!(end > x)) break;
        const double da = at(from, i, x) - at(to, j, x);
        const double db = at(from, i, end) - at(to, j, end);
        const double w = end - x;
        // Opposite signs mean the lines cross inside the stretch, which gives two triangles. With
        // da = 2, db = -1 and w = 3, the crossing lies at 2, so cut grows by 2 and fill by 0.5. A
        // single trapezoid would give 1.5 of cut and lose the fill.
        if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
            const double cross = w * da / (da - db);
            const double first = da * cross / 2, second = db * (w - cross) / 2;
            for (double part : {first, second})
                (part > 0 ? result.cut : result.fill) += std::fabs(part);
        } else {
            const double area = (da + db) / 2 * w;
            (area >= 0 ? result.cut : result.fill) += std::fabs(area);
        }
        x = end;
    }
    return result;
}

} // namespace

// Hands back the previous set, so that a caller can install its own dialogs for a while and then
// restore the old ones.
XProfilDialogs SetProfilDialogs(XProfilDialogs dialogs) {
    XProfilDialogs before = std::move(Dialogs());
    Dialogs() = std::move(dialogs);
    return before;
}

// ---- Dialogs -----------------------------------------------------------------

bool XProfil::EditSettings() {
    const auto& d = Dialogs();
    return d.editSettings ? d.editSettings(*this) : false;
}

bool XProfil::EditLignes() {
    const auto& d = Dialogs();
    return d.editLignes ? d.editLignes(*this) : false;
}

bool XProfil::EditGeneratrices() {
    const auto& d = Dialogs();
    return d.editGeneratrices ? d.editGeneratrices(*this) : false;
}

bool CLigneProfil::Edit(bool isNew) {
    // A new row starts from the styles and heights last saved; an existing row opens on its own
    // values.
    if (isNew) ReadSettings();
    const auto& d = Dialogs();
    return d.editLigne ? d.editLigne(*this, isNew) : false;
}

bool XProfil::AdjustGeneratrix() {
    // The same callback serves this method and EditCubature. The flag tells it which use is meant,
    // and its last output is an altitude offset here and a width there.
    if (m_generatrices.size() < 2 || !Dialogs().chooseGeneratrices) return false;
    int first = -1, second = -1;
    double offset = 0;
    if (!Dialogs().chooseGeneratrices(*this, false, first, second, offset)) return false;
    if (!CheckGeneratricePair(*this, first, second)) return false;
    // The first choice is the one modified; the second is only read.
    AdjustAltitudes(*m_generatrices[static_cast<std::size_t>(first)],
                    *m_generatrices[static_cast<std::size_t>(second)], offset);
    GenerateDessin();
    return true;
}

bool XProfil::EditCubature() {
    if (m_generatrices.size() < 2 || !Dialogs().chooseGeneratrices) return false;
    int first = -1, second = -1;
    double width = 0;
    if (!Dialogs().chooseGeneratrices(*this, true, first, second, width)) return false;
    if (!CheckGeneratricePair(*this, first, second)) return false;
    // The second choice is passed as the line to reach and the first as the starting line, so cut
    // is where the first lies above the second. No regeneration follows, because the profile is
    // not changed.
    ComputeCubature(*m_generatrices[static_cast<std::size_t>(second)],
                    *m_generatrices[static_cast<std::size_t>(first)], width);
    return true;
}

// ---- Settings ----------------------------------------------------------------

void XProfil::ReadSettings() {
    // A missing key keeps the scale the profile already has. A result below 1 is replaced, because
    // the scales are used as divisors.
    ReadInt(kProfilKey + "EchelleX", m_nEchelleX);
    if (m_nEchelleX < 1) m_nEchelleX = 200;
    ReadInt(kProfilKey + "EchelleZ", m_nEchelleZ);
    if (m_nEchelleZ < 1) m_nEchelleZ = 100;
    // Each entry holds a key, the field it fills and the fallback. The fallback applies only when
    // the field ends up at zero or below: a stored width of -5 becomes 60, while a missing key
    // leaves a positive width alone.
    const std::pair<const char*, std::pair<double*, double>> reals[] = {
        {"Largeur", {&m_dLargeur, 60}},
        {"HauteurCartouche", {&m_dHauteurCartouche, 6}},
        {"HauteurEchelle", {&m_dHauteurEchelle, 4}},
        {"HauteurPlanComp", {&m_dHauteurPlanComp, 3}}};
    for (const auto& [key, value] : reals) {
        ReadReal(kProfilKey + key, *value.first);
        if (*value.first <= 0) *value.first = value.second;
    }
    std::string name;
    if (ReadSetting(kProfilKey + "StCartouche", name))
        m_pStyleCartouche = m_pDoc ? m_pDoc->FindStyle(name) : nullptr;
    name.clear();
    // An unknown layer name leaves the profile on its present layer.
    if (ReadSetting(kProfilKey + "Plan", name) && m_pDoc)
        if (XEntityLayer* layer = m_pDoc->FindLayerByName(name))
            m_pDoc->AddEntityToLayer(layer, this, false, false);
}

void XProfil::WriteSettings() const {
    WriteKeyString(kProfilKey + "EchelleX", Format("%d", m_nEchelleX));
    WriteKeyString(kProfilKey + "EchelleZ", Format("%d", m_nEchelleZ));
    WriteReal(kProfilKey + "Largeur", m_dLargeur);
    WriteReal(kProfilKey + "HauteurCartouche", m_dHauteurCartouche);
    WriteReal(kProfilKey + "HauteurEchelle", m_dHauteurEchelle);
    WriteReal(kProfilKey + "HauteurPlanComp", m_dHauteurPlanComp);
    // Without a style or a layer nothing is written, so the name saved earlier stays in the
    // settings.
    if (m_pStyleCartouche) WriteKeyString(kProfilKey + "StCartouche", m_pStyleCartouche->GetStyleName());
    if (m_pLayer) WriteKeyString(kProfilKey + "Plan", m_pLayer->GetLayerName());
}

void CLigneProfil::ReadSettings() {
    const XEntityDocument* doc = m_pProfil ? m_pProfil->m_pDoc : nullptr;
    for (int k = 0; k < 4; ++k) {
        std::string name;
        // A style that is not found leaves the row's present style in place.
        if (doc && ReadSetting(kLigneKey + kLigneStyleKeys[k], name))
            if (XEntityStyle* style = doc->FindStyle(name)) m_pStyles[k] = style;
        ReadReal(kLigneKey + kLigneHeightKeys[k], m_dHauteurs[k]);
        // Zero is kept here, unlike the profile's own sizes; only a negative height falls back to
        // the default.
        if (m_dHauteurs[k] < 0) m_dHauteurs[k] = kLigneHeightDefaults[k];
    }
}

void CLigneProfil::WriteSettings() const {
    for (int k = 0; k < 4; ++k) {
        if (m_pStyles[k]) WriteKeyString(kLigneKey + kLigneStyleKeys[k], m_pStyles[k]->GetStyleName());
        WriteReal(kLigneKey + kLigneHeightKeys[k], m_dHauteurs[k]);
    }
}

// ---- Generatrices --------------------------------------------------------------

void XProfil::AdjustAltitudes(CGeneratriceProfil& target, const CGeneratriceProfil& reference,
                              double offset) {
    const XPolyline* pa = target.GetPolyline();
    const XPolyline* pb = reference.GetPolyline();
    // With one polyline on both sides, the offset would be added to the very altitudes being read.
    if (!pa || !pb || pa == pb) return;
    const CProfilChainages ta(*pa), tb(*pb);
    const std::size_t na = ta.order.size(), nb = tb.order.size();
    if (na == 0 || nb == 0) return;
    std::size_t a = 0, b = 0;
    for (;;) {
        while (b + 1 < nb && ta.lengths[a] > tb.lengths[b] + kTolerance)
            ++b;
        while (a + 1 < na && tb.lengths[b] > ta.lengths[a] + kTolerance)
            ++a;
        // Only a vertex the reference has a counterpart for takes its
        // altitude: past the reference's end nothing is copied.
        if (std::fabs(ta.lengths[a] - tb.lengths[b]) <= kTolerance)
            const_cast<XVertex*>(ta.order[a])->m_z = tb.order[b]->m_z + offset;
        if (a + 1 >= na || b + 1 >= nb) break;
        ++a;
        ++b;
    }
}

XProfil::Cubature XProfil::ComputeCubature(const CGeneratriceProfil& to, const CGeneratriceProfil& from,
                                           double width) {
    Cubature result;
    // With a missing polyline or a zero Z scale the result stays at zero, and the message is still
    // shown.
    if (to.GetPolyline() && from.GetPolyline() && m_nEchelleZ != 0)
        result = Compare(DrawnOf(*this, *from.GetPolyline()), DrawnOf(*this, *to.GetPolyline()));
    // Undoes the height scaling of DrawnOf. With scales 200 and 100 the drawn heights are doubled,
    // so the areas are halved here to return to real units.
    const double k = m_nEchelleX <= kTolerance ? 1.0 : static_cast<double>(m_nEchelleZ) / m_nEchelleX;
    result.cut *= k;
    result.fill *= k;
    // A positive width turns the areas into volumes and also selects the other message text; zero
    // or less leaves plain areas.
    if (width > 0) {
        result.cut *= width;
        result.fill *= width;
    }
    const std::string format = GetFormatString(width > 0 ? 53514 : 53515);
    XShowMessage(kMbOk | kMbIconInformation, Format(format.c_str(), result.cut, result.fill));
    return result;
}

void CGeneratriceProfil::FillDimensionRecord(const CCellProfil& cell, const CGeneratriceProfil* reference,
                                             bool atStart) {
    // Cleared first, since each part below is filled only under its own condition and the record
    // must not keep values from an earlier cell.
    m_dPente = m_dPentePourcentage = m_dDistance = m_dDistanceSp = m_dDeltaH = m_dZRef = m_dZ = m_dZChute = 0;
    const XVertex* start = cell.m_pPremier;
    const XVertex* end = cell.m_pFin;
    // Both ends must belong to the same polyline: the chainage table is built from that polyline
    // alone, and a vertex of another one would have no place in it.
    if (start && end && start->m_pOwner && start->m_pOwner == end->m_pOwner) {
        const XPolyline& polyline = *start->m_pOwner;
        const CProfilChainages table(polyline);
        m_dDistance = table.At(end, true) - table.At(start);
        const std::vector<double> lengths3D = polyline.GetCumulativeLengths(true);
        // On a closed polyline the first vertex also ends the last segment, and then stands at the
        // whole length. On a square of side 10 the last cell gives 40 - 30 = 10; index 0 would
        // give 0 - 30 = -30.
        const auto index = [&](const XVertex* v, bool asEnd) {
            const std::size_t i = table.index.at(v);
            return asEnd && table.closed && i == 0 && table.order.size() > 1 ? lengths3D.size() - 1 : i;
        };
        m_dDistanceSp = lengths3D[index(end, true)] - lengths3D[index(start, false)];
        // A vertical step has no horizontal distance, so its slope stays 0 rather than dividing by
        // zero. A rise of 1.5 over 30 gives 0.05, or 5 percent.
        m_dPente = m_dDistance > kTolerance ? (end->m_z - start->m_z) / m_dDistance : 0;
        // A slope in percent is the ratio times a hundred.
        m_dPentePourcentage = m_dPente * 100;
        m_dDeltaH = end->m_z - start->m_z;
    }
    const XVertex* at = atStart ? start : end;
    if (at) {
        m_dZ = at->m_z;
        // A drop is looked for only at the start of a cell: the previous vertex has the same plan
        // position but another altitude. Without one, m_dZChute stays 0.
        const XVertex* before = atStart && at->m_pOwner ? at->m_pOwner->GetPreviousVertex(at) : nullptr;
        if (before && std::fabs(before->m_x - at->m_x) < kTolerance &&
            std::fabs(before->m_y - at->m_y) < kTolerance && std::fabs(before->m_z - at->m_z) > kTolerance) {
            m_dZChute = before->m_z;
            // m_dZ always ends up as the higher altitude: 102 before and 100 here gives m_dZ = 102
            // and m_dZChute = 100.
            if (m_dZChute > m_dZ) std::swap(m_dZ, m_dZChute);
        }
        if (reference && reference->GetPolyline()) {
            double z = 0;
            // A negative distance leaves the reference altitude at 0.
            if (reference->GetPolyline()->GetDistanceAtPoint(z, at->m_x, at->m_y) >= 0) m_dZRef = z;
        }
    }
    m_strInfoVA = cell.m_strTextes[0];
    m_strInfoVB = cell.m_strTextes[1];
    m_strInfoHA = cell.m_strTextes[2];
    m_strInfoHB = cell.m_strTextes[3];
}

// ---- What the dialogs accept -------------------------------------------------------

CProfilValues GetProfilValues(const XProfil& profile) {
    CProfilValues v;
    v.echelleX = profile.m_nEchelleX;
    v.echelleZ = profile.m_nEchelleZ;
    v.largeur = profile.m_dLargeur;
    v.planComp = profile.m_dPlanComp;
    v.name = profile.m_strName;
    v.layer = profile.m_pLayer ? profile.m_pLayer->GetLayerName() : std::string();
    v.style = StyleName(profile.m_pStyleCartouche);
    v.hauteurCartouche = profile.m_dHauteurCartouche;
    v.hauteurEchelle = profile.m_dHauteurEchelle;
    v.hauteurPlanComp = profile.m_dHauteurPlanComp;
    v.x = profile.m_dX;
    v.y = profile.m_dY;
    return v;
}

bool ApplyProfilValues(XProfil& profile, const CProfilValues& v) {
    XEntityDocument* doc = profile.m_pDoc;
    // Without a document there is no layer either, so past this test doc can be used without
    // another check.
    XEntityLayer* layer = doc ? doc->FindLayerByName(v.layer) : nullptr;
    if (!layer) {
        Stop(53240, v.layer);
        return false;
    }
    // Written as a negated "all positive" so that a height that is not a number is refused too.
    if (!(v.hauteurCartouche > 0 && v.hauteurEchelle > 0 && v.hauteurPlanComp > 0)) {
        Inform(53328);
        return false;
    }
    XEntityStyle* style = doc->FindStyle(v.style);
    if (!style) {
        Stop(53315, v.style);
        return false;
    }
    // A scale below 1 would make the drawing divide by zero.
    profile.m_nEchelleX = std::max(v.echelleX, 1);
    profile.m_nEchelleZ = std::max(v.echelleZ, 1);
    profile.m_dLargeur = v.largeur;
    profile.m_dPlanComp = v.planComp;
    profile.m_strName = v.name;
    profile.m_dHauteurCartouche = v.hauteurCartouche;
    profile.m_dHauteurEchelle = v.hauteurEchelle;
    profile.m_dHauteurPlanComp = v.hauteurPlanComp;
    profile.m_dX = v.x;
    profile.m_dY = v.y;
    profile.m_pStyleCartouche = style;
    doc->AddEntityToLayer(layer, &profile, false, false);
    // WriteSettings saves the profile's own fields, layer and style included, so it must come
    // after they are all set.
    profile.WriteSettings();
    profile.GenerateDessin();
    return true;
}

CLigneValues GetLigneValues(const CLigneProfil& row) {
    CLigneValues v;
    v.titre = row.m_strTitre;
    v.hauteur = static_cast<int>(row.m_nHauteur);
    v.couleur = static_cast<int>(row.m_nColor);
    for (int k = 0; k < 4; ++k) {
        v.styles[k] = StyleName(row.m_pStyles[k]);
        v.hauteurs[k] = row.m_dHauteurs[k];
    }
    for (int k = 0; k < 3; ++k)
        v.types[k] = static_cast<int>(row.m_nTypes[k]);
    // A row counts as numbered when its number text is not empty; ApplyLigneValues clears the text
    // when the box is off.
    v.numbered = !row.m_strNumero.empty();
    v.numero = row.m_strNumero;
    v.generatrix = row.m_pProfil ? row.m_pProfil->IndexOfGeneratrice(row.m_pGeneratrice) : -1;
    return v;
}

bool ApplyLigneValues(CLigneProfil& row, const CLigneValues& v, bool isNew) {
    XProfil* profile = row.m_pProfil;
    const XEntityDocument* doc = profile ? profile->m_pDoc : nullptr;
    // The title style always; the others where their type writes something.
    const bool used[4] = {true, v.types[0] != 0, v.types[1] != 0, v.types[2] != 0};
    for (int k = 0; k < 4; ++k)
        if (used[k] && v.styles[k].empty()) {
            Inform(53503);
            return false;
        }
    // Styles are looked up into a local array, so that a name not found at the last place still
    // leaves the row untouched.
    XEntityStyle* styles[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < 4; ++k) {
        styles[k] = doc && !v.styles[k].empty() ? doc->FindStyle(v.styles[k]) : nullptr;
        if (used[k] && !styles[k]) {
            Inform(53503);
            return false;
        }
    }
    std::copy(styles, styles + 4, row.m_pStyles);
    row.m_strTitre = v.titre;
    row.m_nHauteur = static_cast<std::uint32_t>(v.hauteur <= 0 ? 60 : v.hauteur);
    row.m_nColor = static_cast<std::uint32_t>(v.couleur);
    std::copy(v.hauteurs, v.hauteurs + 4, row.m_dHauteurs);
    row.m_strNumero = v.numbered ? v.numero : std::string();
    // Only a new row takes its generatrix from the values. A position outside the list, -1
    // included, means the first one.
    if (isNew && profile && !profile->m_generatrices.empty()) {
        const int n = static_cast<int>(profile->m_generatrices.size());
        const int at = v.generatrix >= 0 && v.generatrix < n ? v.generatrix : 0;
        row.m_pGeneratrice = profile->m_generatrices[static_cast<std::size_t>(at)].get();
    }
    const auto chosen = [&](int k) { return static_cast<std::uint32_t>(std::max(v.types[k], 0)); };
    // Runs before the row's types are overwritten below, because it compares with the old ones. A
    // cell that already has text in a place keeps its type there, unless the row's old type for
    // that place was 6.
    if (chosen(0) != row.m_nTypes[0])
        for (auto& cell : row.m_cells) {
            const std::string* t = cell->m_strTextes;
            if (row.m_nTypes[0] == 6 || (t[0].empty() && t[1].empty())) cell->m_nTypes[0] = chosen(0);
            if (row.m_nTypes[1] == 6 || t[2].empty()) cell->m_nTypes[1] = chosen(1);
            if (row.m_nTypes[2] == 6 || t[3].empty()) cell->m_nTypes[2] = chosen(2);
        }
    for (int k = 0; k < 3; ++k)
        row.m_nTypes[k] = chosen(k);
    // The cells follow the segments of the generatrix, so the generatrix must be set before this.
    if (isNew) row.RebuildCells(0, nullptr);
    row.WriteSettings();
    if (profile) profile->GenerateDessin();
    return true;
}

bool CreateGeneratrice(XProfil& profile, const std::string& name, const std::string& lineType, int color) {
    XEntityDocument* doc = profile.m_pDoc;
    const XPolyline* first =
        profile.m_generatrices.empty() ? nullptr : profile.m_generatrices.front()->GetPolyline();
    // Owns the clone until its type is confirmed, so a clone that is not a polyline is deleted on
    // return. After that, ownership passes to source and then to the profile, while polyline stays
    // as a plain pointer for the calls that follow.
    std::unique_ptr<XEntity> copy(first && !name.empty() ? first->Clone() : nullptr);
    auto* polyline = dynamic_cast<XPolyline*>(copy.get());
    if (!polyline) return false;
    copy.release();
    std::unique_ptr<XPolyline> source(polyline);
    source->m_pDoc = doc;
    if (doc) doc->AddEntityToLayer(first->m_pLayer, polyline, false, false);
    CGeneratriceProfil& g = profile.AddGeneratrice(std::move(source), name);
    g.m_strLineType = lineType;
    g.m_nColor = static_cast<std::uint32_t>(color);
    polyline->AddToDatabase();
    profile.GenerateDessin();
    return true;
}

bool DeleteGeneratrice(XProfil& profile, int index) {
    auto& list = profile.m_generatrices;
    if (list.size() == 1) {
        Inform(53509);
        return false;
    }
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    CGeneratriceProfil* g = list[static_cast<std::size_t>(index)].get();
    if (!Ask(FillMessage(GetString(53510), {g->m_strName}))) return false;
    // These rows point to the generatrix about to be destroyed, so they must go before it does.
    // The pointer g is valid until the list entry is erased further down.
    std::erase_if(profile.m_lignes, [g](const auto& row) { return row->m_pGeneratrice == g; });
    // The drawing goes first: it holds the drawn line of the generatrix.
    profile.ClearComponents();
    if (XPolyline* source = g->GetPolyline()) {
        XEntity::EraseDrawingObject(source);
        source->RemoveFromDatabase();
    }
    list.erase(list.begin() + index);
    profile.GenerateDessin();
    return true;
}

bool CreateLigne(XProfil& profile) {
    if (profile.m_generatrices.empty()) {
        Inform(53507);
        return false;
    }
    auto row = std::make_unique<CLigneProfil>(&profile, profile.m_generatrices.front().get());
    row->m_nColor = 7;
    row->m_nHauteur = 12;
    // The row is not yet in the profile while it is edited: on Cancel it is simply destroyed, and
    // on OK it is added and drawn by the regeneration below.
    if (!row->Edit(true)) return false;
    profile.m_lignes.push_back(std::move(row));
    profile.GenerateDessin();
    return true;
}

bool DeleteLigne(XProfil& profile, int index) {
    auto& rows = profile.m_lignes;
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    const CLigneProfil& row = *rows[static_cast<std::size_t>(index)];
    // The texts for the question are taken now, since the row no longer exists once it is erased.
    const std::string generatrix = row.m_pGeneratrice ? row.m_pGeneratrice->m_strName : std::string();
    if (!Ask(FillMessage(GetString(53508), {row.m_strTitre, generatrix}))) return false;
    rows.erase(rows.begin() + index);
    profile.GenerateDessin();
    return true;
}

bool MoveLigne(XProfil& profile, int index, bool up) {
    auto& rows = profile.m_lignes;
    const int n = static_cast<int>(rows.size());
    // Up means towards position 0, so moving row 0 up asks for position -1 and is refused.
    const int other = up ? index - 1 : index + 1;
    if (index < 0 || index >= n || other < 0 || other >= n) return false;
    // Only the owning pointers are exchanged; the rows stay where they are in memory, so pointers
    // to them remain valid.
    std::swap(rows[static_cast<std::size_t>(index)], rows[static_cast<std::size_t>(other)]);
    profile.GenerateDessin();
    return true;
}

std::string LigneListText(const CLigneProfil& row) {
    // A row without a generatrix starts with the tab, so the title stays in its column.
    return (row.m_pGeneratrice ? row.m_pGeneratrice->m_strName : std::string()) + "\t" + row.m_strTitre;
}
