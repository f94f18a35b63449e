/*
 * Lays out one page of the station toolbox as a fixed array of slots, choosing the buttons from
 * the driver strings the link has, its family and state, and the caller's context. A page function
 * is picked by page number and family, then adds its entries through a small filler that keeps a
 * single forward cursor. Because the cursor only advances, the order of the calls is both the
 * order on screen and the priority when a group runs out of room. Entries that do not fit are
 * dropped silently, and slots never written stay hidden.
 */
#include "fieldwork/StationToolbox.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"

#include <initializer_list>

namespace {

// Fills the slots in order, each group ending at a given slot.
class PageFiller {
public:
    explicit PageFiller(XToolboxPage& page) : m_page(page) {}
    // Adds the entry when there is room before the group's end.
    void Add(int last, int command, const char* text, int picture = 0) {
        // `last` is inclusive: with 3, an entry may still take slot 3, and the next one in that
        // group is dropped.
        if (m_next > last || m_next >= kToolboxSlotCount) return;
        // A picture of 0 means the command id doubles as the picture id.
        m_page[m_next++] = XToolboxSlot{command, picture ? picture : command, text, true};
    }
    // The slots left before `slot` stay hidden.
    void SkipTo(int slot) {
        // Does nothing when the cursor is already past the slot, so a crowded group pushes the
        // next one along instead of being overwritten.
        if (m_next < slot) m_next = slot;
    }
    int Next() const { return m_next; }
    // Writes to a fixed slot whatever it holds, and moves the cursor past it so later additions
    // cannot land there.
    void Set(int slot, int command, const char* text, int picture = 0) {
        m_page[slot] = XToolboxSlot{command, picture ? picture : command, text, true};
        if (m_next <= slot) m_next = slot + 1;
    }

private:
    // A reference, so the page has to outlive the filler.
    XToolboxPage& m_page;
    int m_next = 0;
};

bool Has(const CRecepThreadInfo& link, const char* command) {
    return !link.Command(command).empty();
}

// One command with two faces: the label and picture change with the stake-out mode, the id stays
// 6257.
void AddLeverOrImplantation(PageFiller& f, const XToolboxContext& c, int last) {
    if (c.stakeOut)
        f.Add(last, 6257, "Lever", 969);
    else
        f.Add(last, 6257, "Implantation", 15177);
}

// Slots form groups 0-3, 4-6, 7, 8-11 and 12-13, with 14 and 15 fixed. The skips between them keep
// each group in place when the one before is not full.
void TotalStationPage1(PageFiller& f, const CRecepThreadInfo& link, const XToolboxContext& c) {
    const bool continuous = link.ContinuActive.load() != 0;
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        f.Add(3, 6518, "Angles");
    } else if (!continuous || link.FormatFichier == links::kFamilyNikon) {
        if (Has(link, "CMDfine")) f.Add(3, 6525, "Fine");
        if (Has(link, "CMDnormal")) f.Add(3, 6521, "Standard");
        if (Has(link, "CMDrapide")) f.Add(3, 6526, "Rapide");
        if (Has(link, "CMDtracking")) f.Add(3, 6524, "Tracking");
    }
    f.SkipTo(4);
    if (Has(link, "CMDrecherchePrisme")) f.Add(6, 6969, "Recherche GPS", c.localisationLink ? 7191 : 6969);
    // All five rotation strings are required; a driver lacking one gets neither button.
    bool rotation = true;
    for (const char* command : {"CMDrotBas", "CMDrotHaut", "CMDrotGauche", "CMDrotDroite", "CMDstopRotation"})
        rotation = rotation && Has(link, command);
    if (rotation) {
        f.Add(6, 6243, "Rappel");
        f.Add(6, 6254, "Pilotage");
    }
    f.SkipTo(7);
    // The group has a single slot, so the search wins and Vision appears only when the search was
    // not added.
    if (Has(link, "CMDrecherchePrisme") && link.ReflectorlessMode.load() == 0)
        f.Add(7, 6508, "Recherche");
    if (Has(link, "CMDvision")) f.Add(7, 34293, "Vision", 4899);
    f.SkipTo(8);
    // Five candidates for four slots: if all are available, the last one, Nivelle, is left out.
    if (Has(link, "CMDlectureSD")) f.Add(11, 6519, "CONTINU", continuous ? 7185 : 6522);
    if (Has(link, "CMDanglesSeuls")) f.Add(11, 6518, "Lancer mesure angles");
    if (Has(link, "CMDlockOn")) f.Add(11, 6507, "Poursuite");
    if (Has(link, "CMDplageRecherche")) f.Add(11, 6515, "Plage rech.");
    if (Has(link, "CMDSatellite")) f.Add(11, 59403, "Nivelle");
    f.SkipTo(12);
    AddLeverOrImplantation(f, c, 13);
    if (Has(link, "CMDClearStop")) f.Add(13, 6514, "STOP");
    f.Set(14, kToolboxClose, "");
    f.Set(15, kToolboxPage2, "", 31);
}

// Packs its entries without gaps, so a button's slot depends on how many came before it. The first
// group may fill slots 0 to 7, and its later entries are dropped when earlier ones have used them
// up.
void GnssPage1(PageFiller& f, const CRecepThreadInfo& link, const XToolboxContext& c) {
    constexpr int kLast = 7;
    if (Has(link, "CMDinitBase")) f.Add(kLast, 9404, "Init base");
    if (Has(link, "CMDinitRTK")) f.Add(kLast, 9406, "Init RTK");
    if (Has(link, "CMDinitMobile")) f.Add(kLast, 25312, "Init Mobile");
    if (!link.LocalVariables.empty()) f.Add(kLast, 34715, "Config GPS");
    if (Has(link, "CMDArretModem") && c.modemMethodZero) f.Add(kLast, 6954, "Arrêt modem");
    if (Has(link, "CMDFactoryReset")) f.Add(kLast, 34807, "Reset");
    if (Has(link, "CMDScanBluetooth")) f.Add(kLast, 34727, "Scan bluetooth");
    if (Has(link, "CMDConnexionCaster")) f.Add(kLast, 34442, "Connexion caster");
    if (Has(link, "CMDDeconnexionCaster")) f.Add(kLast, 34443, "Déconnexion caster");
    if (Has(link, "CMDEnregistrerPos")) f.Add(kLast, 6951, "Enreg. pos.");
    if (Has(link, "CMDstationGetCoord")) f.Add(kLast, 6931, "Coord. station");
    if (Has(link, "CMDSatellite")) f.Add(kLast, 9405, "Satellites");
    if (c.tiltRecent) f.Add(kLast, 34659, "Paramétrer");
    if (c.tiltRecent && c.tiltWord) f.Add(kLast, 9407, "Calibration");
    // These two are bounded only by the page size, so they appear even when the first group is
    // full, then in slots 8 and 9.
    f.Add(kToolboxSlotCount, 6934, "Calibration");
    f.Add(kToolboxSlotCount, 6970, "Moyennage", c.averaging ? 7188 : 6970);
    // After a full start only slots 10 and 11 are left: WebInterface and SureFixe take them and
    // NormalFixe is dropped.
    if (Has(link, "CMDWebInterface")) f.Add(11, 35225, "WebInterface");
    if (Has(link, "CMDModeSureFixe")) {
        f.Add(11, 35221, "SureFixe");
        if (Has(link, "CMDModeNormalFixe")) f.Add(11, 35222, "NormalFixe");
    }
    // The cursor is at most 12 here, so this entry has a place whatever came before.
    AddLeverOrImplantation(f, c, 12);
    f.Set(13, 3726, "Paramétrage", 34715);
    f.Set(14, kToolboxClose, "");
}

void TsmPage1(PageFiller& f, const CRecepThreadInfo& link, const XToolboxContext& c) {
    f.Add(0, 7154, "Senseurs");
    if (link.TsmInstrumentKind == 1) {
        f.Add(13, 6934, "Calibration");
        f.Add(13, 6970, "Moyennage", c.averaging ? 7188 : 6970);
    } else {
        if (Has(link, "CMDanglesSeuls")) f.Add(13, 6527, "Angles");
        f.Add(13, 6969, "Recherche GPS", c.localisationLink ? 7191 : 6969);
        f.Add(13, 6243, "Rappel");
    }
    f.Add(13, 7155, "Station");
    // Matters when Station landed in slot 3 or earlier. On an instrument kind other than 1 with
    // CMDanglesSeuls, Station is in slot 4 and GPS follows in 5; without it, Station is in 3 and
    // GPS in 4.
    f.SkipTo(4);
    f.Add(8, 7156, "GPS");
    f.Add(8, 7157, "NTRIP");
    f.Add(8, 7158, "Téléphone");
    AddLeverOrImplantation(f, c, 13);
    f.Set(14, kToolboxClose, "");
}

void Page2(PageFiller& f, const CRecepThreadInfo& link) {
    if (Has(link, "CMDmesChangeFace")) f.Add(3, 6930, "Retournement");
    if (Has(link, "CMDSetAz")) f.Add(3, 6901, "Set AZ");
    if (Has(link, "CMDSuiviExtrapolation")) f.Add(3, 34729, "tps suivi");
    f.SkipTo(4);
    // The ON string alone decides for both laser buttons; the light buttons below go by the OFF
    // string.
    if (Has(link, "CMDlaserOn")) {
        f.Add(7, 6877, "Laser OFF");
        f.Add(7, 6876, "Laser ON");
    }
    if (Has(link, "CMDlumiereSuiviOff")) {
        f.Add(7, 6503, "Lumière OFF");
        f.Add(7, 6502, "Lumière ON");
    }
    f.SkipTo(8);
    if (Has(link, "CMDbatterie")) f.Add(13, 6510, "Batterie");
    f.Set(14, kToolboxClose, "");
    f.Set(15, kToolboxPage1, "", 30);
}

} // namespace

// Page 2 is tested first and is common to all families; any other number gives page 1. TSM is
// tested before IsGPS, so a TSM link gets its own page whatever IsGPS answers.
XToolboxPage BuildToolboxPage(int page, const CRecepThreadInfo& link, const XToolboxContext& context) {
    XToolboxPage slots{};
    PageFiller filler(slots);
    if (page == 2)
        Page2(filler, link);
    else if (link.FormatFichier == links::kFamilyTsm)
        TsmPage1(filler, link, context);
    else if (link.IsGPS())
        GnssPage1(filler, link, context);
    else
        TotalStationPage1(filler, link, context);
    return slots;
}

bool IsTiltDataRecent(std::uint64_t tick, std::uint64_t now) {
    // The first test avoids an unsigned wrap when the tick is later than `now`, and counts it as
    // recent. A difference of 2000 is still recent, 2001 is not.
    return now <= tick || now - tick <= 2000;
}
