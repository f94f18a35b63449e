/*
 * Sets up, edits and empties the site document. The constructor registers hooks for code that
 * knows only the base document types, loads the settings and prepares the instrument links;
 * DeleteContents takes the content down in an order set by what refers to what, and the destructor
 * goes through it. Edits go through members that keep the observation numbers in step with the
 * list and set the modified flags. The constraint fonts and colours are stored in a byte layout of
 * their own, handled by a matching pair of functions.
 */
#include "document/CKestDoc.h"

#include "codification/objects/XCode.h"
#include "compute/CalculPoints.h"

#include "document/SiteNotices.h"
#include "document/ToleranceClasses.h"
#include "document/XAppServices.h"
#include "document/XClipboardFormats.h"
#include "document/XPointNameIndex.h"
#include "document/XStationNameIndex.h"
#include "document/XUndoRecording.h"
#include "document/XViseePositionIndex.h"
#include "entities/XRef.h"
#include "instruments/LinkKinds.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/DisplaySections.h"
#include "settings/DrawingViewSections.h"
#include "settings/FloorPlanSections.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Driver events a link of each kind uses: every one of the fifteen, or for
// the distance meter the first and the fourth to the eleventh.
constexpr std::uint32_t kAllDriverEvents = 0x7FFF;
// 0x7F8 is bits 3 to 10, so the whole mask is 0x7F9, nine events.
constexpr std::uint32_t kDistoDriverEvents = 0x1 | 0x7F8;

// The computations read their point lists through the document's own parser.
bool ReadPointList(const CStationDocument& document, std::string_view text, PointList& out) {
    const auto* doc = dynamic_cast<const CKestDoc*>(&document);
    if (!doc) return false;
    CKestDoc::XPointList list;
    const bool read = doc->ParsePointFormula(text, list) != 0;
    // Both lists are handed over even after a failed parse. The temporaries go along with the
    // points, because list ends with this function.
    out.points = std::move(list.points);
    out.temporaries = std::move(list.temporaries);
    return read;
}

} // namespace

// Manual reset: a Cancel reaches every wait of the site that is under way,
// not only the first to take it; the progress dialogs reset it as they open
// and close.
CKestDoc::CKestDoc() {
    // This reader, the entity lister and the file prompt are set through functions that take no
    // document, and each new document sets them again. None of them may therefore capture this:
    // they get their document as an argument or need none.
    SetPointListReader(&ReadPointList);
    m_nCreatedTicks = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::steady_clock::now().time_since_epoch())
                                                     .count());
    m_nAnonymousBlock = 1;
    m_fondsDePlan.m_pDoc = this;
    BuildPalette();
    UpdatePaperSize();
    ReadKeyGenererForDocument(m_nGenererFlags, m_strPlanExclusion);
    XClipboardFormats::RegisterAll();
    // The coded objects walk the entity list, which lives at this level.
    XCode::SetEntityLister([](const XEntityDocument& doc, std::vector<XEntity*>& out) {
        if (const auto* cad = dynamic_cast<const XCadDoc*>(&doc))
            for (std::ptrdiff_t i = 0, n = cad->GetEntityList().GetCount(); i < n; ++i)
                out.push_back(cad->GetEntityList()[i]);
    });
    // A reference without a file asks for one through the application.
    XRef::SetFilePrompt([](const std::string& filter) {
        XAppServices* app = GetAppServices();
        bool linked = true;
        return app ? app->PromptFileNameLinked(filter, linked) : std::string();
    });
    CreateLinkEvents();
    LoadConstraintStyles();
    ReadKeyContrainteCalcul(m_contrainte.nFlag, m_contrainte.dEcartDistance, m_contrainte.dEcartAngle,
                            m_contrainte.dSeuilCalcul);
    ReadKeyAccrochage(m_nSnapType, m_nSnapExclusif, m_nSnapResolution3D);
    ReadKeyPolice(m_lfVisees);
    ReadKeyTooltipsPolice(m_lfTooltips);
    // These two do capture this, so they hold only as long as the document stays at its address.
    m_saveCodification = [this] { return SaveCodification(false); };
    m_loadCodification = [this] { return LoadCodification(nullptr); };
}

CKestDoc::~CKestDoc() {
    // The links stop first, so that the content is not taken down while they run. DeleteContents
    // also writes the constraint and snap settings, so closing a document saves them.
    StopAllLinks();
    DeleteFallbackCodes();
    DeleteContents();
    // New observations and entities must not go to a document that is gone.
    if (CViseeDocument::GetCurrent() == this) CViseeDocument::SetCurrent(nullptr);
    if (XEntityDocument::GetCurrent() == this) XEntityDocument::SetCurrent(nullptr);
}

void CKestDoc::CreateLinkEvents() {
    m_linkInstrument.LinkKind = CRecepThreadInfo::kLinkInstrument;
    m_linkGpsAntenne.LinkKind = CRecepThreadInfo::kLinkGpsAntenna;
    m_linkDisto.LinkKind = CRecepThreadInfo::kLinkDisto;
    m_linkDetecteur.LinkKind = CRecepThreadInfo::kLinkDetecteur;
    m_linkInstrument.CreateEvents(kAllDriverEvents, true);
    m_linkGpsAntenne.CreateEvents(kAllDriverEvents, true);
    m_linkDisto.CreateEvents(kDistoDriverEvents, false);
    m_linkDetecteur.CreateEvents(kAllDriverEvents, false);
}

XLogicalFont CKestDoc::DefaultConstraintFont() {
    XLogicalFont font;
    font.lfHeight = 11;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfOutPrecision = 4;
    font.lfQuality = 2;
    font.lfFaceName = "Courier New";
    return font;
}

const std::array<std::uint32_t, CKestDoc::kConstraintStyles>& CKestDoc::DefaultConstraintColours() {
    static const std::array<std::uint32_t, kConstraintStyles> colours{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                                      0xFF00FF, 0xFF00FF, 0xFFFF00, 0x0000FF};
    return colours;
}

namespace {

// 60 bytes are five 32-bit values, eight single bytes and a face name of 32. An entry is a version
// word, then all the fonts, then all the colours: 2 + 64 n bytes for n styles.
constexpr std::size_t kLogFontSize = 60;
constexpr std::size_t kConstraintEntrySize = 2 + CKestDoc::kConstraintStyles * (kLogFontSize + 4);

std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // Lowest byte first: 34 12 00 00 gives 0x1234. The cast to unsigned char keeps a byte such as
    // 0xFF from being sign-extended over the higher bits. The caller makes sure that four bytes
    // are there.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

void Put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(v >> (8 * i));
}

} // namespace

bool CKestDoc::ParseConstraintStyles(const std::string& bytes,
                                     std::array<XLogicalFont, kConstraintStyles>& fonts,
                                     std::array<std::uint32_t, kConstraintStyles>& colours) {
    // This one length test covers all the fixed offsets below; a longer entry is accepted and its
    // rest ignored. After a false return neither output has been touched, and LoadConstraintStyles
    // relies on that to keep its defaults.
    if (bytes.size() < kConstraintEntrySize) return false;
    if ((static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) != 1) return false;
    std::array<XLogicalFont, kConstraintStyles> f;
    std::size_t at = 2;
    for (XLogicalFont& font : f) {
        font.lfHeight = static_cast<std::int32_t>(Get32(bytes, at));
        font.lfWidth = static_cast<std::int32_t>(Get32(bytes, at + 4));
        font.lfEscapement = static_cast<std::int32_t>(Get32(bytes, at + 8));
        font.lfOrientation = static_cast<std::int32_t>(Get32(bytes, at + 12));
        font.lfWeight = static_cast<std::int32_t>(Get32(bytes, at + 16));
        std::uint8_t* small[] = {&font.lfItalic,  &font.lfUnderline,     &font.lfStrikeOut,
                                 &font.lfCharSet, &font.lfOutPrecision,  &font.lfClipPrecision,
                                 &font.lfQuality, &font.lfPitchAndFamily};
        for (int i = 0; i < 8; ++i)
            *small[i] = static_cast<std::uint8_t>(bytes[at + 20 + i]);
        const std::string face = bytes.substr(at + 28, 32);
        // A name that fills the whole field has no zero; find then gives npos, and min cuts the
        // name at kMaxFaceName.
        font.lfFaceName =
            platform::text::FromCp1252(face.substr(0, std::min(face.find('\0'), XLogicalFont::kMaxFaceName)));
        at += kLogFontSize;
    }
    for (int i = 0; i < kConstraintStyles; ++i)
        colours[static_cast<std::size_t>(i)] = Get32(bytes, at + 4 * static_cast<std::size_t>(i));
    fonts = f;
    return true;
}

std::string CKestDoc::SerializeConstraintStyles(const std::array<XLogicalFont, kConstraintStyles>& fonts,
                                                const std::array<std::uint32_t, kConstraintStyles>& colours) {
    // The length is given because the second byte is zero: built from the plain literal, the
    // string would end after the first.
    std::string out("\x01\x00", 2);
    for (const XLogicalFont& font : fonts) {
        for (std::int32_t v :
             {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
            Put32(out, static_cast<std::uint32_t>(v));
        for (std::uint8_t v :
             {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
              font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
            out += static_cast<char>(v);
        // Converted before it is cut, so that the limit counts the single bytes of the stored
        // field and cannot split a character. "Courier New" takes 11 bytes and is filled up with
        // 21 zeros.
        std::string face = platform::text::ToCp1252(font.lfFaceName).substr(0, XLogicalFont::kMaxFaceName);
        face.resize(32, '\0');
        out += face;
    }
    for (std::uint32_t colour : colours)
        Put32(out, colour);
    return out;
}

void CKestDoc::LoadConstraintStyles() {
    m_lfContrainte.fill(DefaultConstraintFont());
    m_crContrainte = DefaultConstraintColours();
    m_bContrainteDirty = true;
    // A missing or foreign entry leaves the defaults, marked for writing back.
    XAppServices* app = GetAppServices();
    std::string bytes;
    if (app && app->ReadResourceEntry("Contrain", kConstraintEntryType, bytes) &&
        ParseConstraintStyles(bytes, m_lfContrainte, m_crContrainte))
        m_bContrainteDirty = false;
}

void CKestDoc::SaveConstraintStyles() {
    // The flag also guards the calculation settings written next: a change to m_contrainte is
    // stored only when the flag is set. It is cleared only once the resource entry is written, so
    // after a failure the next save tries again.
    if (!m_bContrainteDirty) return;
    WriteKeyContrainteCalcul(m_contrainte.nFlag, m_contrainte.dEcartDistance, m_contrainte.dEcartAngle,
                             m_contrainte.dSeuilCalcul);
    XAppServices* app = GetAppServices();
    if (app && app->WriteResourceEntry("Contrain", kConstraintEntryType, "Contrain",
                                       SerializeConstraintStyles(m_lfContrainte, m_crContrainte)))
        m_bContrainteDirty = false;
}

bool CKestDoc::ActivateViewOfClass(const std::string& viewClass) {
    XAppServices* app = GetAppServices();
    return app && app->GetCurrentDocument() == this && app->ActivateViewOfClass(viewClass);
}

void CKestDoc::LoadTolerances() {
    // The result depends on the precision class in the header, so this has to run again after the
    // header was read or its class changed.
    ReadKeyToleranceOfClass(m_header.m_nPrecision, m_tolerance);
}

void CKestDoc::SetModifiedFlag(bool modified) {
    // Code that calls XCadDoc::SetModifiedFlag directly, as ResolveDuplicateCode and
    // SetBackgroundMapModified do, goes past this stamp.
    if (m_pCurStatistique) m_pCurStatistique->StampChange();
    XCadDoc::SetModifiedFlag(modified);
}

void CKestDoc::MarkDataModified() {
    SetModifiedFlag(true);
    m_bDataModified = true;
}

double CKestDoc::GetScaleFactor() const {
    // A zero on either side means no scaling. The cast keeps the fraction: 500 over 200 gives 2.5,
    // not 2.
    if (m_nEchelle == 0 || m_nEchelleReference == 0) return 1.0;
    return static_cast<double>(m_nEchelle) / m_nEchelleReference;
}

void CKestDoc::AddDefault(XObArray<CAttributDefaultItem>& list, const std::string& name,
                          const std::vector<std::string>& values) {
    CAttributDefaultItem* item = nullptr;
    for (CAttributDefaultItem* it : list.Items())
        if (it->m_strName == name) {
            item = it;
            break;
        }
    // A known name keeps its object and its place in the list, and the new values replace the old
    // ones.
    if (item)
        item->m_arrValues.clear();
    else
        item = list.Add(std::make_unique<CAttributDefaultItem>(name));
    item->m_arrValues.insert(item->m_arrValues.end(), values.begin(), values.end());
}

void CKestDoc::AddAttributDefault(const std::string& name, const std::vector<std::string>& values) {
    AddDefault(m_arrAttributDefaults, name, values);
}

void CKestDoc::AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) {
    AddDefault(m_arrGisAttributDefaults, name, values);
}

int CKestDoc::InsertCalcul(std::unique_ptr<CCalculVavo> calcul, std::ptrdiff_t index) {
    MarkDataModified();
    // With three entries, 0 to 2 insert before that entry, while 3 or -1 appends.
    if (index >= 0 && index <= m_arrCalculs.GetCount() - 1)
        m_arrCalculs.InsertAt(index, std::move(calcul));
    else
        m_arrCalculs.Add(std::move(calcul));
    return 1;
}

int CKestDoc::ResolveDuplicateCode(std::unique_ptr<CCode> code, std::ptrdiff_t index) {
    XCadDoc::SetModifiedFlag(true);
    m_bCodificationModified = true;
    bool exists = false;
    for (CCode* c : m_arrCodes.Items())
        if (c->m_strCode == code->m_strCode) {
            exists = true;
            break;
        }
    if (exists) {
        // Without a dialog a duplicate counts as refused. A refusal returns the answer and the new
        // code is destroyed with the parameter; an accepted one is added beside the old code,
        // which is not removed here.
        int answer = m_duplicateCodeDialog ? m_duplicateCodeDialog(*code, *this) : kIdNo;
        if (answer != kIdYes && answer != kIdOk) return answer;
    }
    if (index >= 0 && index < m_arrCodes.GetCount() - 1)
        m_arrCodes.InsertAt(index + 1, std::move(code));
    else
        m_arrCodes.Add(std::move(code));
    return 1;
}

void CKestDoc::FlushSatellites() {
    m_arSatellites.clear();
    m_nNbSatVisibles = m_nNbSatGps = m_nNbSatGlonass = m_nNbSatBeidou = m_nNbSatGalileo = 0;
}

void CKestDoc::OnDocumentHint(int hint) {
    if (hint == 5 || hint == 6) m_cahierDesCharges.DeleteResults();
}

// The order follows the references: what refers to something lets go before that thing is deleted,
// and a new member has to be placed by the same rule. The pointers to a current item are set to
// null beside the list they belong to, so that none is left pointing at a deleted object.
void CKestDoc::DeleteContents() {
    // The contours and cadastral documents go with the drawing that owns them.
    m_arrContours.clear();
    m_arrDmpc.clear();
    // The site given up is free for another program.
    ReleaseSite();
    ForgetSiteNotices(*this);
    // The undo records name what is emptied now: another content, or another
    // document made at the same address, must not find them.
    ForgetUndoRecords(*this);
    // Emptying draws nothing: the clipping of the drawing is off meanwhile.
    XAppServices* app = GetAppServices();
    // Kept in a local and put back by the last line; a return added in between would leave the
    // application's clipping off.
    const std::int16_t clipping = app ? app->GetOptions().m_bClipping : 0;
    if (app) app->GetOptions().m_bClipping = 0;

    // Constraint networks first: they hold vertices and constraints that
    // live in the drawing tables.
    while (CReseau* reseau = m_arrReseaux.GetLast()) {
        reseau->RemoveConstraints();
        m_arrReseaux.RemoveAt(m_arrReseaux.GetCount() - 1);
    }
    m_pCurReseau = nullptr;

    DeleteTables();
    m_arrCases.clear();
    m_nGraphicGroupCounter = 0;

    // The calibration, the lists and the legs refer to observations: they let go of them first.
    m_calibrationGnss.Reset();
    m_pCurListeImplantation = nullptr;
    m_arrListesImplantation.DeleteAll();
    m_lstOwned.clear();
    m_pCurPlane = nullptr;
    m_arrPlanes.clear();
    DeleteAllVisees();

    DeleteAllCalculs();
    m_arrTantiemes.DeleteAll();
    m_cahierDesCharges.Clear();
    DeleteAllStations();

    // Open codes are working copies that may name the codes: they go first.
    CloseAllOpenCodes();
    DeleteCodes();
    m_arrStylesAttribut.DeleteAll();
    m_shapeDirectory.RemoveAll();
    m_arrShapeRules.DeleteAll();
    // The dictionary points at the variables' values: it lets go of them first.
    m_arrVariablesGlobales.clear();
    RegisterGlobalVariables();

    DeleteAttributDefaults();
    DeleteGisAttributDefaults();
    DeleteStatistiques();

    // The drawing database goes once no entity refers to it any more.
    m_pDwgDatabase.reset();
    m_pDgnDatabase.reset();
    m_pCellLibrary.reset();

    m_fondsDePlan.m_arrFonds.DeleteAll();
    SaveConstraintStyles();
    WriteKeyAccrochage(m_nSnapType, m_nSnapExclusif, m_nSnapResolution3D);
    m_nAux11 = 0;
    m_nAux12 = 0;
    m_nAux13 = 0;
    if (app) app->GetOptions().m_bClipping = clipping;
}

// An observation's identity is its position in m_arrVisees, so after a removal those behind it are
// numbered again: taking out 2 from 0 to 4 turns 3 and 4 into 2 and 3.
void CKestDoc::RenumberVisees(std::ptrdiff_t from) {
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(from, 0); i < m_arrVisees.GetCount(); ++i)
        m_arrVisees[i]->SetIdentity(i);
}

int CKestDoc::InsertNewStation(std::ptrdiff_t index) {
    // An index out of range goes to the nearer end: -1 inserts at the front, where InsertCalcul
    // would append.
    index = std::clamp<std::ptrdiff_t>(index, 0, m_arrStations.GetCount());
    m_arrStations.InsertAt(index, std::make_unique<CStationVavo>(this));
    MarkDataModified();
    return 1;
}

CVisee* CKestDoc::InsertNewVisee(std::ptrdiff_t index) {
    std::ptrdiff_t count = m_arrVisees.GetCount();
    index = std::clamp<std::ptrdiff_t>(index, 0, count);
    auto visee = std::make_unique<CVisee>();
    // The new observation takes over the station and m_dHp of the one before it and the next free
    // name after its point; at the front there is none to follow, and these fields keep their
    // defaults.
    if (index > 0) {
        const CVisee* previous = m_arrVisees[index - 1];
        visee->m_strStation = previous->m_strStation;
        visee->m_dHp = previous->m_dHp;
        std::string name = previous->m_strPoint;
        GetNextFreePointName(name, true);
        visee->m_strPoint = name;
    }
    // Taken before AddVisee gets the unique_ptr, which may be empty afterwards. A place behind the
    // last is passed as -1, not as an index.
    CVisee* raw = visee.get();
    AddVisee(visee, index == count ? -1 : index);
    return raw;
}

std::unique_ptr<CVisee> CKestDoc::RemoveViseeAt(std::ptrdiff_t index) {
    // The lists refer to observations and must drop this one before it leaves the array. Ownership
    // passes to the caller: ignoring the result destroys the observation.
    if (CVisee* member = m_arrVisees.GetAt(index)) RemoveViseeFromListes(member);
    std::unique_ptr<CVisee> visee = m_arrVisees.RemoveAt(index);
    RenumberVisees(index);
    return visee;
}

bool CKestDoc::IsPointNameUsed(const std::string& name) const {
    for (const CVisee* v : m_arrVisees.Items())
        if (v->m_strPoint == name) return true;
    return false;
}

bool CKestDoc::IsStationName(const std::string& name) const {
    return FindStationByName(name) != nullptr;
}

void CKestDoc::SetBackgroundMapModified(int map) {
    // The cast turns a signed 16-bit number back into the map's: -25536 finds map 40000. The site
    // is marked even when no map has the number.
    if (CFondDePlan* f = m_fondsDePlan.Find(static_cast<std::uint16_t>(map)))
        f->m_nState |= CFondDePlan::kModified;
    // The site's own drawing is written with the site: its change is the
    // site's, and SaveModified asks for it.
    XCadDoc::SetModifiedFlag(true);
    m_bDataModified = true;
}

void CKestDoc::PostUpdateCodes(std::uint64_t viseeIdentity) {
    if (XAppServices* app = GetAppServices()) app->PostUpdateCodes(viseeIdentity);
}

bool CKestDoc::IsJsonExchangeOn() const {
    // All five conditions must hold at the moment of the call, so callers ask again each time
    // instead of keeping the answer: the link may have stopped or lost its connection since.
    return m_linkInstrument.m_bRunning && m_linkInstrument.FormatFichier == links::kFamilyPendrake &&
           m_linkInstrument.FluxProtocol == links::kProtocolSocket && m_linkInstrument.CMDJSONsync != 0 &&
           m_linkInstrument.m_bConnected;
}

void CKestDoc::SendJson(const CVisee& visee) {
    if (!IsJsonExchangeOn() || visee.GetJsonText().empty()) return;
    // A return of 0 counts as not sent; it is reported on stderr and not tried again, and the
    // document does not change. The text has to be built beforehand, as an empty one is passed
    // over silently.
    if (m_linkInstrument.SendCommandText(visee.GetJsonText()) == 0)
        std::fprintf(stderr, "kestrane: point %s was not sent to the companion program\n",
                     visee.m_strPoint.c_str());
}
