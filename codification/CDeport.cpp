/*
 * Keeps one offset element of a code: its default values, its option bits, its export text, its
 * copy and its archive form. The constructor sets the defaults through Reset, and reading relies
 * on them, since fields absent from an older file keep what Reset gave them. Storing writes a
 * single layout, while loading follows the file's version field by field and converts old numbers,
 * units and flags to today's form. Elements can nest, and both copying and archiving go down
 * through the nested ones.
 */
#include "codification/CDeport.h"

#include "codification/XCodeDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <numbers>

KST_IMPLEMENT_SERIAL(CDeport, "CDeport", 1)

namespace {

// Texts of old files were fixed fields before version 5.
std::string ReadText(platform::Archive& ar, int version, std::size_t fixed) {
    return version < 5 ? ar.ReadFixedText(fixed) : ar.ReadString();
}

// An obsolete list of versions 21 to 27: a count and that many u32.
void SkipObsoleteList(platform::Archive& ar, int version) {
    if (version < 21 || version > 27) return;
    const std::uint32_t count = ar.ReadU32();
    // Widening before the multiplication keeps a large count from wrapping where size_t has 64
    // bits: 0x40000000 times 4 would be 0 in 32 bits.
    ar.Skip(std::size_t{count} * 4); // a count beyond the bytes left raises the end-of-file error
}

} // namespace

CDeport::CDeport() {
    Reset();
}

CDeport::~CDeport() = default;

// These values also serve as the content of fields an old file lacks. A file older than 16, for
// example, leaves the three sub-block scales at 1, so changing a default here changes how old
// files load.
void CDeport::Reset() {
    m_nCouleur = -1;
    m_strNom.clear();
    m_strMotif.clear();
    m_nType = 3;
    m_strPlan.clear();
    m_strBlock.clear();
    m_strStyleAttribut.clear();
    m_strEchelleX = "1";
    m_dEchelleX = -1.0;
    m_strEchelleY = "1";
    m_dEchelleY = -1.0;
    m_strEchelleZ = "1";
    m_dEchelleZ = 1.0;
    m_strEchelleSousBloc = {"1", "1", "1"};
    m_dEchelleSousBloc = {1.0, 1.0, 1.0};
    m_strTypeDeLigne.clear();
    m_strEpaisseur.clear();
    m_dEpaisseur = 0.0;
    m_strDeltaZ = "0.0";
    m_strDeport.clear();
    m_strMarge.clear();
    m_dMarge = 0.0;
    m_dAngle = -1.0;
    m_strEspacement.clear();
    m_dEspacement = 1.0;
    m_ptRef = {};
    m_nPriorite = 0;
    m_nCouleurRemplissage = -1;
    m_strGradient.clear();
    m_strPlanHachure.clear();
    m_strTypeLigneHachure.clear();
    m_nCouleurHachure = -1;
    m_nCouleurGradient1 = 0xFF00FF;
    m_nCouleurGradient2 = 0xFF00FF;
}

void CDeport::SetOption(int bit, bool on) {
    // The mask keeps the shift within 0 to 31, as a shift by 32 or more is undefined; bit 33 would
    // act as bit 1.
    const std::uint32_t mask = 1u << (bit & 31);
    m_nType = on ? (m_nType | mask) : (m_nType & ~mask);
}

// Replaces line with tab-separated columns, the last one followed by a tab too. The number of
// columns depends on the kind, so a reader of the export has to look at the first column before
// counting the others.
void CDeport::FormatExportLine(std::string& line, const XCodeDocument* document) const {
    using platform::text::Format;
    static constexpr std::pair<int, std::uint32_t> kKinds[] = {
        {kLigne, 33344}, {kContour, 33345},  {kSurface, 33346}, {kConstruction, 33347},
        {kBloc, 33348},  {kHachures, 33349}, {kAmorces, 33350},
    };
    line.clear();
    // The table's order decides when several bits are set: with kLigne and kHachures both on, the
    // line is named after kLigne. With none set the first column stays empty.
    for (auto [bit, id] : kKinds)
        if (TestOption(bit)) {
            line = GetString(id);
            break;
        }
    line += '\t';
    line += m_strPlan + '\t' + m_strDeport + '\t';
    if (!TestOption(kBloc)) line += m_strTypeDeLigne + '\t' + Format("%d", m_nCouleur) + '\t';
    if (TestOption(kLigne) || TestOption(kContour)) {
        // Lines and contours come first here as well, so an element that is also hatched shows its
        // thickness and not its margin, spacing and angle.
        line += Format("%.3lf", m_dEpaisseur) + '\t';
    } else if (!TestOption(kSurface) && !TestOption(kConstruction)) {
        // The document chooses the angle unit; without one the angle is given in grads.
        const double angle =
            document ? document->RadianToAngleUnit(m_dAngle) : XCodeDocument::RadianToGrads(m_dAngle);
        line += Format("%.3lf", m_dMarge) + '\t' + Format("%.3lf", m_dEspacement) + '\t' +
                Format("%.3lf", angle) + '\t';
    }
}

void CDeport::CopyFrom(const CDeport& s) {
    m_nCouleur = s.m_nCouleur;
    m_strNom = s.m_strNom;
    m_strMotif = s.m_strMotif;
    m_nType = s.m_nType;
    m_strPlan = s.m_strPlan;
    m_strBlock = s.m_strBlock;
    m_strStyleAttribut = s.m_strStyleAttribut;
    m_strEchelleX = s.m_strEchelleX;
    m_dEchelleX = s.m_dEchelleX;
    m_strEchelleY = s.m_strEchelleY;
    m_dEchelleY = s.m_dEchelleY;
    m_strEchelleZ = s.m_strEchelleZ;
    m_dEchelleZ = s.m_dEchelleZ;
    m_strEchelleSousBloc = s.m_strEchelleSousBloc;
    m_dEchelleSousBloc = s.m_dEchelleSousBloc;
    m_strTypeDeLigne = s.m_strTypeDeLigne;
    m_strEpaisseur = s.m_strEpaisseur;
    m_dEpaisseur = s.m_dEpaisseur;
    m_strDeltaZ = s.m_strDeltaZ;
    m_strDeport = s.m_strDeport;
    // Values already worked out for the offset are dropped instead of copied, and the flag with
    // them, so they cannot be taken for results of the newly copied m_strDeport.
    m_dDeports.clear();
    m_bHasDeportValues = false;
    m_strMarge = s.m_strMarge;
    m_dMarge = s.m_dMarge;
    m_dAngle = s.m_dAngle;
    m_strEspacement = s.m_strEspacement;
    m_dEspacement = s.m_dEspacement;
    m_ptRef = s.m_ptRef;
    m_nPriorite = s.m_nPriorite;
    m_nCouleurRemplissage = s.m_nCouleurRemplissage;
    m_strGradient = s.m_strGradient;
    m_strPlanHachure = s.m_strPlanHachure;
    m_strTypeLigneHachure = s.m_strTypeLigneHachure;
    m_nCouleurHachure = s.m_nCouleurHachure;
    m_nCouleurGradient1 = s.m_nCouleurGradient1;
    m_nCouleurGradient2 = s.m_nCouleurGradient2;
    // A deep copy: nested elements are new objects, so later changes to one side do not reach the
    // other.
    for (const auto& sub : s.m_lstSousDeports) {
        auto copy = std::make_unique<CDeport>();
        copy->CopyFrom(*sub);
        m_lstSousDeports.push_back(std::move(copy));
    }
}

// The storing branch has no version tests, so a field added to it needs a new file version and a
// matching limit in the loading branch, at the same position. m_dEpaisseur, m_dMarge and
// m_dEspacement are not stored; their texts are.
void CDeport::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strNom);
        ar.WriteString(m_strMotif);
        ar.WriteI16(m_nCouleur);
        ar.WriteU32(m_nType);
        ar.WriteString(m_strPlan);
        ar.WriteString(m_strBlock);
        ar.WriteString(m_strStyleAttribut);
        ar.WriteString(m_strEchelleX);
        ar.WriteF64(m_dEchelleX);
        ar.WriteString(m_strEchelleY);
        ar.WriteF64(m_dEchelleY);
        ar.WriteString(m_strEchelleZ);
        ar.WriteF64(m_dEchelleZ);
        ar.WriteString(m_strReserve);
        ar.WriteString(m_strTypeDeLigne);
        ar.WriteString(m_strEpaisseur);
        ar.WriteString(m_strDeport);
        ar.WriteString(m_strMarge);
        ar.WriteF64(m_dAngle);
        ar.WriteString(m_strEspacement);
        ar.WriteString(m_strDeltaZ);
        // Two coordinates of each point go to the file; the third is not stored.
        for (const auto& p : m_ptRef) {
            ar.WriteF64(p[0]);
            ar.WriteF64(p[1]);
        }
        for (int i = 0; i < 3; ++i) {
            ar.WriteString(m_strEchelleSousBloc[i]);
            ar.WriteF64(m_dEchelleSousBloc[i]);
        }
        ar.WriteU16(m_nPriorite);
        ar.WriteI32(m_nCouleurRemplissage);
        ar.WriteString(m_strGradient);
        ar.WriteString(m_strPlanHachure);
        ar.WriteString(m_strTypeLigneHachure);
        ar.WriteI16(m_nCouleurHachure);
        ar.WriteU32(m_nCouleurGradient1);
        ar.WriteU32(m_nCouleurGradient2);
        ar.WriteObjectArray(m_lstSousDeports);
        return;
    }

    const XCodeDocument* doc = XCodeDocument::Of(ar);
    const int v = XCodeDocument::VersionOf(ar);
    if (v >= 15) {
        m_strNom = ar.ReadString();
        m_strMotif = ar.ReadString();
    }
    m_nCouleur = ar.ReadI16();
    // Before version 19 the options were a signed 16-bit number, widened with its sign: 0x8001
    // becomes 0xFFFF8001. The bits have to be loaded before the later steps that clear some of
    // them.
    m_nType = v >= 19 ? ar.ReadU32() : static_cast<std::uint32_t>(static_cast<std::int32_t>(ar.ReadI16()));
    m_strPlan = ReadText(ar, v, 20);
    m_strBlock = ReadText(ar, v, 20);
    if (v >= 29) m_strStyleAttribut = ar.ReadString();
    m_strEchelleX = ReadText(ar, v, 60);
    m_dEchelleX = ar.ReadF64();
    m_strEchelleY = ReadText(ar, v, 60);
    m_dEchelleY = ar.ReadF64();
    if (v >= 6) {
        m_strEchelleZ = ar.ReadString();
        m_dEchelleZ = ar.ReadF64();
        m_strReserve = ar.ReadString();
    } else {
        m_strEchelleZ = "1";
        m_dEchelleZ = 1.0;
        m_strReserve = "1";
    }
    m_strTypeDeLigne = ReadText(ar, v, 20);
    if (doc && !doc->IsDwgMode()) {
        // DGN line styles: the solid one is 0, and a style written "-N name"
        // keeps its name.
        if (!m_strTypeDeLigne.empty() && m_strTypeDeLigne[0] == '-') {
            // In "-3 TIRETS" the blank is at 2, which leaves TIRETS. A text such as "-3" without a
            // blank is kept whole.
            const std::size_t blank = m_strTypeDeLigne.find(' ', 1);
            if (blank != std::string::npos) m_strTypeDeLigne = m_strTypeDeLigne.substr(blank + 1);
        }
        // Comes after the prefix is removed, so "-1 CONTINU" ends up as 0 too.
        if (m_strTypeDeLigne == "CONTINU") m_strTypeDeLigne = "0";
    }
    if (v >= 14) {
        m_strEpaisseur = ar.ReadString();
    } else {
        m_dEpaisseur = ar.ReadF64();
        // Old files held a number where a formula text now stands: 0.25 becomes the text 0.250.
        m_strEpaisseur = platform::text::Format("%.3lf", m_dEpaisseur);
    }
    m_strDeport = ReadText(ar, v, 60);
    if (v >= 11) {
        m_strMarge = ar.ReadString();
        // From version 11 the text is what counts, and the number is reset until it is worked out
        // again.
        m_dMarge = 0.0;
    } else {
        m_dMarge = ar.ReadF64();
        m_strMarge = platform::text::Format("%.3lf", m_dMarge);
    }
    m_dAngle = ar.ReadF64();
    // Angles were in degrees before version 3, so 90 becomes about 1.571. The value -1, the
    // default from Reset, is not an angle to convert and is kept as it is.
    if (v < 3 && m_dAngle != -1.0) m_dAngle = m_dAngle * std::numbers::pi / 180.0;
    if (v >= 11) {
        m_strEspacement = ar.ReadString();
        m_dEspacement = 0.0;
    } else {
        m_dEspacement = ar.ReadF64();
        m_strEspacement = platform::text::Format("%.3lf", m_dEspacement);
        // Files older than 11 never keep this option, whatever their stored bits say.
        SetOption(kNombre, false);
    }
    m_strDeltaZ = v >= 6 ? ar.ReadString() : std::string("0.0");
    if (v >= 37) {
        for (auto& p : m_ptRef) {
            p[0] = ar.ReadF64();
            p[1] = ar.ReadF64();
        }
    } else if (v >= 10) {
        // Versions 10 to 36 held a width and a depth. The points are rebuilt from them: 2 and 3
        // give (0,0), (2,0) and (2,3).
        const double largeur = ar.ReadF64();
        const double profondeur = ar.ReadF64();
        m_ptRef = {};
        m_ptRef[1] = {largeur, 0, 0};
        m_ptRef[2] = {largeur, profondeur, 0};
    } else {
        // Still older files have no size at all and get a square of side 1.
        m_ptRef = {};
        m_ptRef[1] = {1, 0, 0};
        m_ptRef[2] = {1, 1, 0};
    }
    if (v >= 16)
        for (int i = 0; i < 3; ++i) {
            m_strEchelleSousBloc[i] = ar.ReadString();
            m_dEchelleSousBloc[i] = ar.ReadF64();
        }
    if (v >= 19) m_nPriorite = ar.ReadU16();
    if (v >= 25) m_nCouleurRemplissage = ar.ReadI32();
    // Has to stand between the fill colour and the gradient fields, where the list lies in the
    // file.
    SkipObsoleteList(ar, v);
    if (v >= 33) {
        m_strGradient = ar.ReadString();
        m_strPlanHachure = ar.ReadString();
        m_strTypeLigneHachure = ar.ReadString();
        m_nCouleurHachure = ar.ReadI16();
        m_nCouleurGradient1 = ar.ReadU32();
        m_nCouleurGradient2 = ar.ReadU32();
    } else {
        // Files before 33 carry no hatch fields, so these bits are cleared. Bits 19 and 20 are the
        // hatch kinds tested in UsesVariable, and the sign widening above may have set them by
        // accident of bit 15.
        m_nType &= ~((1u << 19) | (1u << 20) | (1u << 21));
    }
    // Nested elements come last, after all the fields of their parent, and are absent before
    // version 5.
    if (v >= 5) ar.ReadObjectArray(m_lstSousDeports);
}
