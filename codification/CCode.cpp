/*
 * Holds the definition of a code and what is done with it: default settings, storage, copying,
 * export text, and the naming and checking of links. ReadRecord accepts records of many versions
 * and brings older ones to the present fields, while WriteRecord writes a single layout, so the
 * two must change together. The first entry of m_lstDeports is the main offset, on which labels,
 * symbols and exports rely; the later ones are further offsets. Definition fields are kept apart
 * from the working state of a code being drawn, which ClearWorkingState empties. Dialogs are
 * reached through callbacks shared by the codes.
 */
#include "codification/CCode.h"

#include "codification/CGenerationRun.h"

#include "codification/CCodeGenerationState.h"
#include "codification/ShapeFieldEntry.h"

#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "entities/XShape.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cctype>
#include <cstring>
#include <numbers>

KST_IMPLEMENT_SERIAL(CCode, "CCode", 1)

namespace {

// The set is built at the first call, so callbacks can be installed during static initialisation
// of another source file without depending on the order. One set serves the whole program.
CCode::Dialogs& InstalledDialogs() {
    static CCode::Dialogs dialogs;
    return dialogs;
}

// Texts had a fixed width before version 5 and carry their own length since. The width passed must
// be the one the old record used, or each later field is read from the wrong place.
std::string ReadText(platform::Archive& ar, int version, std::size_t fixed) {
    return version < 5 ? ar.ReadFixedText(fixed) : ar.ReadString();
}

void WriteStrings(platform::Archive& ar, const std::vector<std::string>& items) {
    ar.WriteCount(items.size());
    for (const std::string& s : items)
        ar.WriteString(s);
}

std::vector<std::string> ReadStrings(platform::Archive& ar) {
    const std::size_t count = ar.ReadCount(1); // every text takes at least its length byte
    std::vector<std::string> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(ar.ReadString());
    return items;
}

void ClearBit(std::uint32_t& word, int bit) {
    word &= ~(1u << bit);
}

// Names of the link kinds: point, symbol and alignment families.
struct LinkName {
    int link;
    std::uint32_t id;
};
// -1 and 0 share a name. A number missing from the table gets an empty name from GetLiaisonName.
constexpr LinkName kSymbolLinks[] = {{-1, 7214}, {0, 7214},  {1, 7215}, {2, 7216}, {3, 7217}, {4, 7218},
                                     {5, 7219},  {-6, 7220}, {6, 7221}, {7, 7222}, {-7, 7223}};
constexpr LinkName kAlignmentLinks[] = {{0, 7224}, {1, 7225}, {2, 7226},  {3, 7227}, {4, 7228},
                                        {5, 7229}, {6, 7230}, {7, 32917}, {8, 34295}};

std::string ErrorText(std::uint32_t id, const std::string& value) {
    return FillText(GetString(id), {value});
}

} // namespace

CCode::CCode() {
    Reset();
}

CCode::CCode(XCodeDocument* document) : m_pDoc(document) {
    // The main offset is added before Reset so that Reset gives it its defaults too. The
    // constructor without a document adds none, hence the null tests after GetDeport(0).
    m_lstDeports.push_back(std::make_unique<CDeport>());
    Reset();
}

CCode::CCode(std::string name, std::int16_t kind, XCodeDocument* document) : CCode(document) {
    m_strCode = std::move(name);
    m_nType = kind;
}

CCode::~CCode() {
    // Comes first, while the members are still whole, so that the generation run drops this code
    // before its content goes.
    CGenerationRun::Forget(this);
    // Offsets from the last to the first, then the associations, then the defaults.
    while (!m_lstDeports.empty())
        m_lstDeports.pop_back();
    m_arrCodesAssocies.clear();
    m_arrAttributDefaults.clear();
}

// Gives back the callbacks that were installed, so a caller can put its own in place for a while
// and restore the earlier ones afterwards.
CCode::Dialogs CCode::SetDialogs(Dialogs dialogs) {
    Dialogs previous = std::move(InstalledDialogs());
    InstalledDialogs() = std::move(dialogs);
    return previous;
}

int CCode::Edit() {
    // The result is 1 whether or not a dialog is installed; it does not tell if the user changed
    // anything. EditNew and EnterParameters differ: without a callback they answer false.
    if (InstalledDialogs().edit) InstalledDialogs().edit(*this);
    return 1;
}

bool CCode::EditNew() {
    return InstalledDialogs().editNew && InstalledDialogs().editNew(*this);
}

bool CCode::EnterParameters() {
    return InstalledDialogs().enterParameters && InstalledDialogs().enterParameters(*this);
}

// Empties what belongs to a drawing in progress and leaves the definition alone. After a reset the
// neighbour values start at -1 and the copied marks go back to zero; otherwise the neighbours
// start at 0 and the copied marks stay, which lets Clone keep those that CopyDefinition has just
// brought over.
void CCode::ClearWorkingState(bool afterReset) {
    m_pCode = nullptr;
    m_nParam = {};
    m_nParamCount = 0;
    m_nNodeCount = 0;
    m_pLastVisee = nullptr;
    const std::int16_t neighbour = afterReset ? -1 : 0;
    m_nPrevLiaison = neighbour;
    m_nWork16 = neighbour;
    m_nWork32 = neighbour;
    m_nSensPerpendiculaire = 1;
    m_nToolValue = 0;
    m_dLast = {-1.0, -1.0, -1.0, -1.0};
    m_bFinished = false;
    m_pGeneration.reset();
    m_looseNodes.clear();
    if (afterReset) {
        m_nCopied = 0;
        m_nCopied3 = {};
    }
}

void CCode::Reset() {
    m_nType = kPoint;
    m_strCode.clear();
    m_strDescription.clear();
    m_strCodeAssocie.clear();
    m_strStyleNumero = m_strStyleAlti = m_strStyleCommentaire = "STANDARD";
    m_dTailleNumero = m_dTailleAlti = m_dTailleCommentaire = 0.0;
    m_strPlanPoint = m_strPlanNumero = m_strPlanAlti = m_strPlanCommentaire = "0";
    m_nCouleurPoint = m_nCouleurNumero = m_nCouleurAlti = m_nCouleurCommentaire = -1;
    m_arrCodesAssocies.clear();
    // Offsets are reset in place and not removed, so a code that had a main offset still has one.
    for (auto& d : m_lstDeports)
        d->Reset();
    m_dEchelleX = m_dEchelleY = 1.0;
    m_dRotation = 0.0;
    m_nNbParam = 0;
    ClearWorkingState(true);
    m_nMacroType = 1;
    m_nLiaisonsMacro = 127;
    m_nSens = 0;
    m_nExportShape = 1;
    // Only bit 22 is on. It is one of the four bits, 20 to 23, that ReadRecord clears in records
    // older than 22.
    m_nOptions = 0x00400000;
    m_strStyleRepere = "STANDARD";
    m_nTypeRepere = 0;
    // A new code starts with 1 here, whereas a record older than 36 is given 0 by ReadRecord. The
    // same split holds for the arrow, guide and origin lengths, which are zero for old records.
    m_nTypeAssociation = 1;
    m_nAssociation = 0;
    m_strTypeLigneRepere = "CONTINU";
    m_strPlanRepere = "0";
    m_nCouleurRepere = -1;
    m_dEchelleTypeLigneRepere = 1.0;
    m_dTailleFleche = 1.8;
    m_dLongueurGuidage = 6.0;
    m_dDecalageOrigine = 2.0;
}

void CCode::SetOption(int bit, bool on) {
    // The mask by 31 keeps the shift defined for any bit number, at the price of wrapping: 33 acts
    // on bit 1.
    const std::uint32_t mask = 1u << (bit & 31);
    m_nOptions = on ? (m_nOptions | mask) : (m_nOptions & ~mask);
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// Out of range gives null, and GetDeport(0) is therefore the usual test for a main offset.
CDeport* CCode::GetDeport(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_lstDeports.size() ? m_lstDeports[index].get()
                                                                               : nullptr;
}

// A label's main offset keeps its text height as the depth of the block's
// diagonal and its line spacing as the first sub-block scale.
bool CCode::GetFirstOffset(XLabelOffset& offset) const {
    const CDeport* main = GetDeport(0);
    // Without a main offset the caller's structure is left untouched.
    if (!main) return false;
    offset.layer = main->m_strPlan;
    offset.color = main->m_nCouleur;
    offset.textStyle = main->m_strStyleAttribut;
    offset.textHeight = main->m_ptRef[2][1];
    offset.lineSpacing = main->m_dEchelleSousBloc[0];
    offset.mask = main->TestOption(24);
    offset.frame = main->TestOption(25);
    return true;
}

void CCode::Serialize(platform::Archive& ar) {
    if (ar.IsStoring())
        WriteRecord(ar);
    else
        ReadRecord(ar);
}

// Fields follow each other with no names or tags, so their order is the format. A new field needs
// a higher document version, and a matching test in ReadRecord at the same position, for existing
// records to stay readable.
void CCode::WriteRecord(platform::Archive& ar) const {
    ar.WriteU16(static_cast<std::uint16_t>(m_nType));
    ar.WriteString(m_strCode);
    ar.WriteString(m_strClasse);
    ar.WriteString(m_strTheme);
    ar.WriteString(m_strDescription);
    ar.WriteString(m_strCodeAssocie);
    ar.WriteObjectArray(m_arrCodesAssocies);
    ar.WriteString(m_strSymbAttribut);
    ar.WriteString(m_strPlanAttribut);
    ar.WriteString(m_strStyleNumero);
    ar.WriteString(m_strStyleAlti);
    ar.WriteString(m_strStyleCommentaire);
    ar.WriteF64(m_dTailleNumero);
    ar.WriteF64(m_dTailleAlti);
    ar.WriteF64(m_dTailleCommentaire);
    ar.WriteString(m_strPlanPoint);
    ar.WriteString(m_strPlanNumero);
    ar.WriteString(m_strPlanAlti);
    ar.WriteString(m_strPlanCommentaire);
    ar.WriteI16(m_nCouleurPoint);
    ar.WriteI16(m_nCouleurNumero);
    ar.WriteI16(m_nCouleurAlti);
    ar.WriteI16(m_nCouleurCommentaire);
    ar.WriteI32(m_nNbParam);
    // The names are written whatever m_nNbParam says, and their number is not stored. The reader
    // fills the same container, so changing its size would shift everything that follows.
    for (const std::string& name : m_strNomParam)
        ar.WriteString(name);
    ar.WriteObjectArray(m_lstDeports);
    ar.WriteU32(m_nOptions);
    ar.WriteF64(m_dEchelleX);
    ar.WriteF64(m_dEchelleY);
    ar.WriteF64(m_dRotation);
    ar.WriteU16(m_nMacroType);
    ar.WriteU16(m_nLiaisonsMacro);
    ar.WriteI32(m_nSens);
    ar.WriteString(m_strDeportCommentaireX);
    ar.WriteString(m_strDeportCommentaireY);
    ar.WriteString(m_strReserve);
    for (const std::string& link : m_strLiaison)
        ar.WriteString(link);
    ar.WriteString(m_strTable);
    ar.WriteI32(m_nGeometrie);
    WriteStrings(ar, m_arrChamps);
    ar.WriteU32(m_nExportShape);
    ar.WriteObjectArray(m_arrAttributDefaults);
    ar.WriteString(m_strStyleRepere);
    ar.WriteU16(m_nTypeRepere);
    ar.WriteU16(m_nTypeAssociation);
    ar.WriteU16(m_nAssociation);
    ar.WriteString(m_strTypeLigneRepere);
    ar.WriteString(m_strPlanRepere);
    ar.WriteI16(m_nCouleurRepere);
    ar.WriteF64(m_dEchelleTypeLigneRepere);
    ar.WriteF64(m_dTailleFleche);
    ar.WriteF64(m_dLongueurGuidage);
    ar.WriteF64(m_dDecalageOrigine);
}

void CCode::ReadRecord(platform::Archive& ar) {
    // An archive without a document leaves the code attached to the one it already had.
    if (XCodeDocument* doc = XCodeDocument::Of(ar)) m_pDoc = doc;
    // The version decides below which fields are present. A field absent from the record must not
    // be read, only given a value, because a single extra read displaces all the rest.
    const int v = XCodeDocument::VersionOf(ar);

    m_nType = ar.ReadI16();
    if (v == 1)
        m_strCode = platform::text::FromInt(ar.ReadI32());
    else if (v == 3 || v == 4)
        m_strCode = ar.ReadFixedText(11);
    else if (v >= 5)
        m_strCode = ar.ReadString();
    if (v >= 10) m_strClasse = ar.ReadString();
    m_strTheme = v >= 20 ? ar.ReadString() : std::string();
    m_strDescription = ReadText(ar, v, 60);
    m_strCodeAssocie = v >= 7 ? ar.ReadString() : std::string();
    if (v >= 28) {
        ar.ReadObjectArray(m_arrCodesAssocies);
    } else {
        m_arrCodesAssocies.clear();
        // Versions 7 to 27 knew a single associated code, kept as a name. It becomes a list of one
        // description, unless the name is empty or equals the interface text that is compared
        // here. Without a document the description is built as for DWG mode.
        if (v >= 7 && !m_strCodeAssocie.empty() && m_strCodeAssocie != GetString(33270)) {
            auto desc = std::make_unique<CCodeAssocieDesc>(!m_pDoc || m_pDoc->IsDwgMode());
            desc->m_strCode = m_strCodeAssocie;
            m_arrCodesAssocies.push_back(std::move(desc));
        }
    }
    m_strSymbAttribut = v >= 17 ? ar.ReadString() : std::string();
    m_strPlanAttribut = v >= 17 ? ar.ReadString() : std::string();
    m_strStyleNumero = ReadText(ar, v, 20);
    m_strStyleAlti = ReadText(ar, v, 20);
    // Version 4 has the comment's style at a fixed width. Older records have none, and the comment
    // then follows the style of the number; its layer is treated the same way further down.
    if (v >= 5)
        m_strStyleCommentaire = ar.ReadString();
    else if (v == 4)
        m_strStyleCommentaire = ar.ReadFixedText(20);
    else
        m_strStyleCommentaire = m_strStyleNumero;
    if (v >= 8) {
        m_dTailleNumero = ar.ReadF64();
        m_dTailleAlti = ar.ReadF64();
        m_dTailleCommentaire = ar.ReadF64();
    } else {
        m_dTailleNumero = m_dTailleAlti = m_dTailleCommentaire = 0.0;
    }
    m_strPlanPoint = ReadText(ar, v, 20);
    m_strPlanNumero = ReadText(ar, v, 20);
    m_strPlanAlti = ReadText(ar, v, 20);
    if (v >= 5)
        m_strPlanCommentaire = ar.ReadString();
    else if (v == 4)
        m_strPlanCommentaire = ar.ReadFixedText(20);
    else
        m_strPlanCommentaire = m_strPlanNumero;
    m_nCouleurPoint = ar.ReadI16();
    m_nCouleurNumero = ar.ReadI16();
    m_nCouleurAlti = ar.ReadI16();
    // Before version 9 the colour keeps the value it had, which is -1 after Reset.
    if (v >= 9) m_nCouleurCommentaire = ar.ReadI16();
    if (v >= 12) {
        m_nNbParam = ar.ReadI32();
        for (std::string& name : m_strNomParam)
            name = ar.ReadString();
    } else {
        m_nNbParam = 0;
    }
    ar.ReadObjectArray(m_lstDeports);
    // A null entry is refused at once, because the rest of the class uses the offsets without
    // testing them.
    for (const auto& d : m_lstDeports)
        if (!d) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "décalage de code absent");
    // The main offset of an alignment carries the line option after loading, whatever the record
    // said.
    if (m_nType == kAlignment && !m_lstDeports.empty()) m_lstDeports[0]->SetOption(CDeport::kLigne, true);

    if (v >= 19) {
        m_nOptions = ar.ReadU32();
    } else {
        // The old 16-bit word is widened with its sign: 0x8001 becomes 0xFFFF8001, and clearing
        // bit 16 leaves 0xFFFE8001. The version tests that follow then remove further high bits
        // the short word could not hold.
        m_nOptions = static_cast<std::uint32_t>(static_cast<std::int32_t>(ar.ReadI16()));
        ClearBit(m_nOptions, 16);
    }
    // Each test neutralises bits that a record of that age cannot be relied on to give. Most are
    // switched off; bits 12 to 15 are instead switched on (0xF000) for versions before 11. These
    // tests must run after the word is read in either width.
    if (v < 33) ClearBit(m_nOptions, 29);
    if (v < 36) ClearBit(m_nOptions, 30);
    if (v < 21) m_nOptions &= ~((1u << 18) | (1u << 19));
    if (v < 22) m_nOptions &= ~(0xFu << 20);
    if (v < 11) m_nOptions |= 0xFu << 12;
    if (v < 26) ClearBit(m_nOptions, 25);
    if (v < 29) ClearBit(m_nOptions, 28);

    m_dEchelleX = ar.ReadF64();
    m_dEchelleY = ar.ReadF64();
    m_dRotation = ar.ReadF64();
    // Versions 1 and 2 hold degrees and the later ones radians: 90 becomes about 1.5708.
    if (v < 3) m_dRotation = m_dRotation * std::numbers::pi / 180.0;
    if (v >= 18) {
        m_nMacroType = ar.ReadU16();
        m_nLiaisonsMacro = ar.ReadU16();
    } else {
        m_nMacroType = 1;
        m_nLiaisonsMacro = 127;
    }
    m_nSens = v >= 20 ? ar.ReadI32() : 0;
    if (v >= 21) {
        m_strDeportCommentaireX = ar.ReadString();
        m_strDeportCommentaireY = ar.ReadString();
        if (v >= 28) m_strReserve = ar.ReadString();
        if (v >= 25)
            for (std::string& link : m_strLiaison)
                link = ar.ReadString();
    }
    // The list is a 32-bit count followed by four bytes for each item, so a count of 3 skips 12
    // bytes. The count is widened before the product so that, with a 64-bit size, a large one does
    // not wrap.
    if (v >= 21 && v <= 27) ar.Skip(std::size_t{ar.ReadU32()} * 4); // an obsolete list
    if (v >= 23) {
        m_strTable = ar.ReadString();
        m_nGeometrie = ar.ReadI32();
        // Versions 23 to 30 stored the geometry as a shapefile type; from 31 on the number is
        // already a WKB type.
        if (v < 31) m_nGeometrie = ShpTypeToWkbType(m_nGeometrie);
        m_arrChamps = ReadStrings(ar);
    } else {
        m_strTable.clear();
        m_nGeometrie = 0;
        m_arrChamps.clear();
    }
    if (v >= 27 && v <= 33) {
        // An obsolete GIS description of the code, whose objects another
        // code's description may name again.
        ar.ReadU32();
        ar.ReadString();
        ar.ReadU32();
        ar.SkipObjectArray<platform::Serializable>();
    }
    if (v >= 34) {
        m_nExportShape = ar.ReadU32();
        ar.ReadObjectArray(m_arrAttributDefaults);
    } else {
        m_nExportShape = 1;
        m_arrAttributDefaults.clear();
    }
    // The attribute defaults and associations are checked like the offsets: CopyDefinition,
    // PruneAttributeDefaults and the upgrade below dereference them directly.
    for (const auto& a : m_arrAttributDefaults)
        if (!a)
            throw platform::ArchiveError(platform::ArchiveCause::BadClass,
                                         "valeur par défaut d'attribut absente");
    for (const auto& a : m_arrCodesAssocies)
        if (!a) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "code associé absent");

    // Null when the record holds no offset. The leader then falls back on layer "0" and colour -1.
    const CDeport* main = GetDeport(0);
    if (v >= 36) {
        m_strStyleRepere = ar.ReadString();
        m_nTypeRepere = ar.ReadU16();
        m_nTypeAssociation = ar.ReadU16();
        m_nAssociation = ar.ReadU16();
        m_strTypeLigneRepere = ar.ReadString();
        m_strPlanRepere = ar.ReadString();
        m_nCouleurRepere = ar.ReadI16();
        m_dEchelleTypeLigneRepere = ar.ReadF64();
        m_dTailleFleche = ar.ReadF64();
        m_dLongueurGuidage = ar.ReadF64();
        m_dDecalageOrigine = ar.ReadF64();
    } else {
        m_strStyleRepere = "STANDARD";
        // Leader settings came with version 36. For older records the leader gets no arrow, guide
        // or origin distance, and takes its layer and colour from the main offset.
        m_nTypeRepere = m_nTypeAssociation = m_nAssociation = 0;
        m_strTypeLigneRepere = "CONTINU";
        m_strPlanRepere = main ? main->m_strPlan : std::string("0");
        m_nCouleurRepere = main ? main->m_nCouleur : std::int16_t{-1};
        m_dEchelleTypeLigneRepere = 1.0;
        m_dTailleFleche = m_dLongueurGuidage = m_dDecalageOrigine = 0.0;
        // The associations take their leader from the code.
        for (const auto& a : m_arrCodesAssocies) {
            a->m_nTypeRepere = a->m_nTypeAssociation = a->m_nAssociation = 0;
            // A layer forced by the association wins, then the layer of the main offset, then "0".
            // The colour below is chosen in the same order, ending with -1.
            a->m_strPlanRepere = (a->m_nFlags & CCodeAssocieDesc::kForcerCalque) ? a->m_strPlan
                                 : main                                          ? main->m_strPlan
                                                                                 : std::string("0");
            a->m_nCouleurRepere = (a->m_nFlags & CCodeAssocieDesc::kForcerCouleur)
                                      ? static_cast<std::int16_t>(a->m_nCouleur)
                                  : main ? main->m_nCouleur
                                         : std::int16_t{-1};
            a->m_dTailleFleche = a->m_dLongueurGuidage = a->m_dDecalageOrigine = 0.0;
            // The option once belonged to the code as a whole; it is handed down to each
            // association, which has its own flag for it.
            if (TestOption(kRattachementDeplacement))
                a->m_nFlags |= CCodeAssocieDesc::kRattachementDeplacement;
        }
    }
}

// The copy belongs to the same document and is owned by the caller. It is not added to the
// document, and no generation in progress passes to it.
std::unique_ptr<CCode> CCode::Clone() const {
    auto c = std::make_unique<CCode>(m_pDoc);
    c->CopyDefinition(*this);
    c->ClearWorkingState(false);
    return c;
}

void CCode::CopyDefinition(const CCode& from) {
    // Copying a code onto itself would clear its lists before they are read.
    if (&from == this) return;
    CCode* const c = this;
    const CCode& src = from;
    c->m_nType = src.m_nType;
    c->m_strCode = src.m_strCode;
    c->m_strClasse = src.m_strClasse;
    c->m_strTheme = src.m_strTheme;
    c->m_strDescription = src.m_strDescription;
    c->m_strCodeAssocie = src.m_strCodeAssocie;
    // Associations, offsets and attribute defaults are owned through unique pointers, so each one
    // is duplicated; the two codes can then be edited or destroyed independently.
    c->m_arrCodesAssocies.clear();
    for (const auto& a : src.m_arrCodesAssocies)
        c->m_arrCodesAssocies.push_back(a->Clone());
    c->m_strSymbAttribut = src.m_strSymbAttribut;
    c->m_strReserve = src.m_strReserve;
    c->m_strStyleNumero = src.m_strStyleNumero;
    c->m_strStyleAlti = src.m_strStyleAlti;
    c->m_strStyleCommentaire = src.m_strStyleCommentaire;
    c->m_dTailleNumero = src.m_dTailleNumero;
    c->m_dTailleAlti = src.m_dTailleAlti;
    c->m_dTailleCommentaire = src.m_dTailleCommentaire;
    c->m_strPlanPoint = src.m_strPlanPoint;
    c->m_strPlanNumero = src.m_strPlanNumero;
    c->m_strPlanAlti = src.m_strPlanAlti;
    c->m_strPlanCommentaire = src.m_strPlanCommentaire;
    c->m_strPlanAttribut = src.m_strPlanAttribut;
    c->m_nNbParam = src.m_nNbParam;
    c->m_strNomParam = src.m_strNomParam;
    c->m_nCouleurPoint = src.m_nCouleurPoint;
    c->m_nCouleurNumero = src.m_nCouleurNumero;
    c->m_nCouleurAlti = src.m_nCouleurAlti;
    c->m_nCouleurCommentaire = src.m_nCouleurCommentaire;
    c->m_nOptions = src.m_nOptions;
    c->m_dEchelleX = src.m_dEchelleX;
    c->m_dEchelleY = src.m_dEchelleY;
    c->m_dRotation = src.m_dRotation;
    c->m_nSens = src.m_nSens;
    c->m_strDeportCommentaireX = src.m_strDeportCommentaireX;
    c->m_strDeportCommentaireY = src.m_strDeportCommentaireY;
    c->m_strLiaison = src.m_strLiaison;
    c->m_strStyleRepere = src.m_strStyleRepere;
    c->m_nTypeRepere = src.m_nTypeRepere;
    c->m_nTypeAssociation = src.m_nTypeAssociation;
    c->m_nAssociation = src.m_nAssociation;
    c->m_strTypeLigneRepere = src.m_strTypeLigneRepere;
    c->m_strPlanRepere = src.m_strPlanRepere;
    c->m_nCouleurRepere = src.m_nCouleurRepere;
    c->m_dEchelleTypeLigneRepere = src.m_dEchelleTypeLigneRepere;
    c->m_dTailleFleche = src.m_dTailleFleche;
    c->m_dLongueurGuidage = src.m_dLongueurGuidage;
    c->m_dDecalageOrigine = src.m_dDecalageOrigine;
    c->m_nMacroType = src.m_nMacroType;
    c->m_nLiaisonsMacro = src.m_nLiaisonsMacro;
    c->m_nCopied = src.m_nCopied;
    c->m_nCopied3 = src.m_nCopied3;
    if (const CDeport* main = src.GetDeport(0)) {
        // The main offset is overwritten in place when there is one, so a pointer to it stays
        // valid through the copy.
        if (c->m_lstDeports.empty()) c->m_lstDeports.push_back(std::make_unique<CDeport>());
        // CopyFrom appends the sub-offsets: the old ones go first.
        c->m_lstDeports[0]->m_lstSousDeports.clear();
        c->m_lstDeports[0]->CopyFrom(*main);
    }
    // Only the main offset is kept before the others are appended. A code with 4 offsets that
    // receives a definition with 2 is cut to 1, then gets 1 more.
    c->m_lstDeports.resize(std::min<std::size_t>(c->m_lstDeports.size(), 1));
    c->m_arrAttributDefaults.clear();
    for (const auto& a : src.m_arrAttributDefaults) {
        auto copy = std::make_unique<CAttributDefaultValue>();
        copy->CopyFrom(*a);
        c->m_arrAttributDefaults.push_back(std::move(copy));
    }
    for (std::size_t i = 1; i < src.m_lstDeports.size(); ++i) {
        auto d = std::make_unique<CDeport>();
        d->CopyFrom(*src.m_lstDeports[i]);
        c->m_lstDeports.push_back(std::move(d));
    }
}

bool CCode::IsInTheme(std::string_view theme) const {
    if (m_strTheme == theme) return true;
    // An empty theme matches only a code whose own theme is empty, not an empty item between two
    // bars.
    if (theme.empty()) return false;
    // Each '|' item of THEME is one theme: "RESEAU|EAU" holds EAU.
    std::string_view all = m_strTheme;
    std::size_t start = 0;
    // For "RESEAU|EAU" the items run from 0 to 6 and from 7 to 10; start then becomes 11, past the
    // size of 10, and the loop ends. The last item has no bar after it, so the end of the text
    // stands in for one.
    while (start <= all.size()) {
        std::size_t bar = all.find('|', start);
        if (bar == std::string_view::npos) bar = all.size();
        if (all.substr(start, bar - start) == theme) return true;
        start = bar + 1;
    }
    return false;
}

// Adds to the line without clearing it, and puts a tab after each field, the last included. The
// columns after the nine common ones depend on the kind: a symbol adds its block, layer and
// scales, an alignment its layer and line type, followed by one line for each further offset.
void CCode::FormatExportLine(std::string& line) const {
    for (const std::string* field :
         {&m_strCode, &m_strDescription, &m_strTheme, &m_strClasse, &m_strPlanPoint, &m_strPlanNumero,
          &m_strPlanAlti, &m_strStyleNumero, &m_strStyleAlti})
        line += *field + '\t';
    const CDeport* main = GetDeport(0);
    if (!main) return;
    if (m_nType == kSymbol) {
        for (const std::string* field :
             {&main->m_strBlock, &main->m_strPlan, &main->m_strEchelleX, &main->m_strEchelleY})
            line += *field + '\t';
    } else if (m_nType == kAlignment) {
        line += main->m_strPlan + '\t' + main->m_strTypeDeLigne + '\t';
        std::string offset;
        for (std::size_t i = 1; i < m_lstDeports.size(); ++i) {
            m_lstDeports[i]->FormatExportLine(offset, m_pDoc);
            line += '\n' + offset;
        }
    }
}

void CCode::UpdateTypeText() {
    // Zeroing the whole buffer leaves a kind without a text empty. It also supplies the final
    // zero, as the copy below stops one byte short of the buffer's size.
    std::memset(m_szType, 0, sizeof m_szType);
    std::uint32_t id = 0;
    if (m_nType == kPoint)
        id = 33351;
    else if (m_nType == kSymbol)
        id = TestOption(kOriente) ? 34248 : 34247;
    else if (m_nType == kAlignment)
        id = 33352;
    if (id) {
        const std::string& text = GetString(id);
        std::memcpy(m_szType, text.data(), std::min(text.size(), sizeof m_szType - 1));
    }
}

std::string CCode::GetLiaisonName(int link, bool withNumber) const {
    std::uint32_t id = 0;
    int kind = m_nType;
    // A macro has no names of its own: it borrows those of symbols when m_nMacroType is not 0, and
    // those of alignments otherwise.
    if (kind == kMacro) kind = m_nMacroType != 0 ? kSymbol : kAlignment;
    if (kind == kPoint && link == 0) id = 7213;
    if (kind == kSymbol)
        for (const LinkName& n : kSymbolLinks)
            if (n.link == link) id = n.id;
    if (kind == kAlignment)
        for (const LinkName& n : kAlignmentLinks)
            if (n.link == link) id = n.id;
    if (!id) return {};
    const std::string& name = GetString(id);
    // With the number, link 3 gives "3 " followed by its name.
    return withNumber ? platform::text::FromInt(link) + " " + name : name;
}

// Returns how many reference points the block is placed by: 0 when the code is not a symbol or has
// no main offset. Only that many outputs are set, the others keep what the caller had in them.
int CCode::GetBlockPoints(std::array<double, 3>& p1, std::array<double, 3>& p2,
                          std::array<double, 3>& p3) const {
    const CDeport* main = GetDeport(0);
    if (m_nType != kSymbol || !main) return 0;
    p1 = main->m_ptRef[0];
    auto startsWith = [](const std::string& s, const char* set) {
        return !s.empty() && std::strchr(set, s[0]) != nullptr;
    };
    // Only the first character of the link text counts, so any negative link such as "-7" passes
    // through the '-' of the set. Here the first link alone settles the matter and one point is
    // enough.
    if (TestOption(kPonctuel) || startsWith(m_strLiaison[0], "579-")) return 1;
    const std::string& second = m_strLiaison[1];
    // An empty second link is treated as link 2 and uses the three points.
    if (second.empty() || second[0] == '2') {
        p2 = main->m_ptRef[1];
        p3 = main->m_ptRef[2];
        return 3;
    }
    if (startsWith(second, "46579-")) {
        p2 = main->m_ptRef[1];
        return 2;
    }
    if (second[0] == '8') {
        // The third reference point is returned as p2, so a caller reading two points always finds
        // them in p1 and p2.
        p2 = main->m_ptRef[2];
        return 2;
    }
    return 1;
}

std::string CCode::GetFieldValue(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrChamps.size()) return {};
    const std::string& entry = m_arrChamps[index];
    const std::size_t colon = entry.find(':');
    // An entry has the form name:definition and is cut at its first colon, so later colons stay in
    // the definition. No colon, or no name before it, gives an empty text, as does an index out of
    // range.
    if (colon == std::string::npos || colon == 0) return {};
    return entry.substr(colon + 1);
}

std::string CCode::GetFieldValue(std::string_view field) const {
    return ShapeFieldDefinition(m_arrChamps, field);
}

int CCode::CountFixedFieldValues() const {
    int count = 0;
    for (const std::string& entry : m_arrChamps) {
        const std::size_t colon = entry.find(':');
        // An entry without a colon is taken whole as its value. An empty value is neither
        // bracketed nor followed by a brace, so it passes the test below.
        const std::string value = colon == std::string::npos ? entry : entry.substr(colon + 1);
        if (IsComputedShapeField(value)) continue;
        // A bracketed text followed at once by a brace is not fixed. In "[A]{m}" the last ']' is
        // at 2 and '{' at 3, so the entry is skipped; in "[A]" nothing follows the bracket and
        // this test does not exclude it.
        if (!value.empty() && value[0] == '[') {
            const std::size_t close = value.rfind(']');
            if (close != std::string::npos && close + 1 < value.size() && value[close + 1] == '{') continue;
        }
        ++count;
    }
    return count;
}

void CCode::ReplaceAssociatedCode(const CCodeAssocieDesc& desc) {
    const std::string name = desc.m_strCode; // desc may be one of those removed
    // The clone is taken before the removal for the same reason as the name. Names are compared
    // with their case, and the new description goes to the end of the list.
    auto copy = desc.Clone();
    std::erase_if(m_arrCodesAssocies, [&](const auto& a) { return a->m_strCode == name; });
    m_arrCodesAssocies.push_back(std::move(copy));
}

// Makes sure each attribute defined by the block has a default in this code, and marks it as kept.
// The result counts the block's definitions, not the entries added; it is 0 without a document or
// when the block's definitions cannot be obtained.
int CCode::CollectBlockAttributes(const std::string& block) {
    std::vector<std::pair<std::string, std::string>> defs;
    if (!m_pDoc || !m_pDoc->GetBlockAttributeDefinitions(block, defs)) return 0;
    int count = 0;
    for (const auto& [tag, text] : defs) {
        // The list is this code's own: its entry may be completed in place.
        auto* entry =
            const_cast<CAttributDefaultValue*>(::FindAttributDefault(m_arrAttributDefaults, block, tag));
        if (!entry) {
            auto fresh = std::make_unique<CAttributDefaultValue>();
            fresh->m_strBlock = block;
            fresh->m_strTag = tag;
            // The raw pointer survives the move into the list: only ownership changes hands, the
            // object stays where it is.
            entry = fresh.get();
            m_arrAttributDefaults.push_back(std::move(fresh));
        }
        // A formula already entered is respected; only an empty one takes the text of the block's
        // definition, without its outer spaces.
        if (entry->m_strValeur.empty()) entry->m_strValeur = std::string(platform::text::Trim(text));
        entry->m_bKeep = 1;
        ++count;
    }
    return count;
}

int CCode::PruneAttributeDefaults() {
    // First the marks are set afresh: label lines are kept outright, as they belong to no block.
    // The collection below then marks the defaults still in use, and what remains unmarked is
    // erased.
    for (const auto& a : m_arrAttributDefaults)
        a->m_bKeep = a->m_nEtiquette == 1 ? 1 : 0;
    int count = 0;
    // A symbol needs the attributes of its own block, and the attribute option those of the
    // attribute block. A block named by both is counted twice in the result, though its defaults
    // are not duplicated.
    if (m_nType == kSymbol && GetDeport(0)) count += CollectBlockAttributes(GetDeport(0)->m_strBlock);
    if (TestOption(kAttribut)) count += CollectBlockAttributes(m_strSymbAttribut);
    // Going from the end, an erase moves only entries already examined.
    for (std::size_t i = m_arrAttributDefaults.size(); i-- > 0;)
        if (!m_arrAttributDefaults[i]->m_bKeep)
            m_arrAttributDefaults.erase(m_arrAttributDefaults.begin() + i);
    return count;
}

void CCode::ResetReferencingAttributeValues() {
    if (!m_pDoc) return;
    for (std::size_t i = 0; i < m_pDoc->GetCodeCount(); ++i) {
        CCode* other = m_pDoc->GetCodeAt(i);
        // Only the other codes are visited. Where one associates this code, by name and without
        // regard to case, the values held in that association become label lines tied to no block.
        if (!other || other == this) continue;
        for (const auto& a : other->m_arrCodesAssocies)
            if (platform::text::EqualsNoCase(a->m_strCode, m_strCode))
                for (const auto& value : a->m_arrAttributs) {
                    value->m_nEtiquette = 1;
                    value->m_strBlock.clear();
                    value->m_bKeep = 0;
                }
    }
}

bool CCode::MakeObjectName(std::string& suffix) {
    auto openWith = [&](const std::string& name, bool exactCase) {
        if (!m_pDoc) return false;
        for (std::size_t i = 0; i < m_pDoc->GetOpenCodeCount(); ++i) {
            const CCode* open = m_pDoc->GetOpenCodeAt(i);
            if (open &&
                (exactCase ? open->m_strCode == name : platform::text::EqualsNoCase(open->m_strCode, name)))
                return true;
        }
        return false;
    };
    // The suffix asked for is tried first, against the open codes only and ignoring case. Without
    // a document nothing is open and it is accepted.
    if (!openWith(m_strCode + suffix, false)) {
        m_strCode += suffix;
        return true;
    }
    // Failing that, the tails B to Z and then 0 to 10 are tried, 36 in all, against the document's
    // codes as well as the open ones. With "ARB" and an empty suffix, "ARBB" is the first
    // candidate; if it is taken, "ARBC" follows.
    std::vector<std::string> tails;
    for (char c = 'B'; c <= 'Z'; ++c)
        tails.emplace_back(1, c);
    for (int n = 0; n <= 10; ++n)
        tails.push_back(platform::text::FromInt(n));
    for (const std::string& tail : tails) {
        const std::string candidate = m_strCode + tail;
        if ((m_pDoc && m_pDoc->FindCode(candidate)) || openWith(candidate, true)) continue;
        // The caller learns the tail chosen only if it gave no suffix; its own suffix is left as
        // it was.
        if (suffix.empty()) suffix = tail;
        m_strCode = candidate;
        return true;
    }
    return false;
}

// Tests a link number against the kind of the code and may correct it through the reference, so
// the caller must go on with the changed value. A point takes only 0, whatever was given; a
// refusal shows a message and returns false.
bool CCode::CheckLinkValue(int& link) const {
    bool accepted = true;
    switch (m_nType) {
    case kPoint:
        link = 0;
        break;
    case kSymbol:
        if ((link >= -1 && link <= 9) || link == -5 || link == -7 || link == -9) break;
        // Before any node or parameter is counted, an unknown link on a symbol simply becomes 0:
        // -3 is then accepted as 0. Later on the same -3 is refused, and link keeps its value for
        // the message.
        if (m_nNodeCount == 0 && m_nParamCount == 0)
            link = 0;
        else
            accepted = false;
        break;
    case kAlignment:
        accepted = (link >= 0 && link <= 9) || link == -9;
        break;
    default:
        break;
    }
    if (!accepted) {
        const std::string text = ErrorText(53268, platform::text::FromInt(link));
        if (m_pDoc)
            m_pDoc->ShowMessage(text, 16);
        else
            XShowMessage(16, text);
    }
    return accepted;
}

// Takes this code out of the document's open list and passes its ownership to the caller. Dropping
// the result destroys the code, so a caller must hold on to it for as long as it uses the object.
// Null means there is no document or the code was not open.
std::unique_ptr<CCode> CCode::CloseOpenCode() {
    if (!m_pDoc) return nullptr;
    std::unique_ptr<CCode> self = m_pDoc->RemoveOpenCode(this);
    if (!self) return nullptr;
    m_pDoc->ReloadCommandBar();
    // The extents are asked for after OnCodeClosed, so the area redrawn is the one the object has
    // once closed.
    if (m_pCode) {
        m_pCode->m_strPendingText.clear();
        m_pCode->OnCodeClosed();
        m_pDoc->InvalidateExtents(m_pCode->GetExtents());
    }
    return self;
}
