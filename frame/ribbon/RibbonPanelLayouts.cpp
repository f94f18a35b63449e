/*
 * Builds the panels of the instrument, drawing and tool categories as plain data: each function
 * returns its panels in display order, and nothing is drawn or executed here. A panel holds layout
 * texts, in which commands are separated by semicolons and sub-items stand in brackets, and boxes
 * for edits, checks, combos, labels and replaced button texts. The instrument panels are filtered
 * by what the link's driver defines, so the same category can come out with different commands
 * from one link to the next. The functions keep no state between calls; a changed link, code or
 * network list needs a new call.
 */
#include "frame/ribbon/RibbonPanelLayouts.h"

#include "instruments/LinkKinds.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

// A layout text joined from the elements that apply.
class Layout {
public:
    // The separator goes in only before a second or later element, so callers can skip any element
    // without leaving a stray one. An element may itself be a ready-made run: 6255 followed by
    // "6350; 6361" gives "6255; 6350; 6361".
    Layout& Add(std::string_view element) {
        if (!m_text.empty()) m_text += "; ";
        m_text += element;
        return *this;
    }
    Layout& Add(std::uint32_t command) { return Add(std::to_string(command)); }
    bool Empty() const { return m_text.empty(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// The sub-items in brackets, each kept when its condition holds.
std::string Items(std::initializer_list<std::pair<std::uint32_t, bool>> entries) {
    // Entries keep their order, and an empty text means that no condition held; callers use that
    // to leave out the whole menu. With 6954 absent, 34807 and 6499 present, the result is "34807,
    // 6499".
    std::string out;
    for (const auto& [command, present] : entries)
        if (present) out += (out.empty() ? "" : ", ") + std::to_string(command);
    return out;
}

XRibbonElement LayoutOf(std::string text) {
    XRibbonElement e;
    e.kind = XRibbonElement::kLayout;
    e.text = std::move(text);
    return e;
}

// Makes an element that stands for one control. A kRetext box places no button: it gives a text to
// the id that a layout of the same panel already contains, so the two ids must match. Image,
// tooltip and combo entries are not parameters and are set on the result by the caller.
XRibbonElement Box(XRibbonElement::Kind kind, std::uint32_t id, std::string text, int width = 0) {
    XRibbonElement e;
    e.kind = kind;
    e.id = id;
    e.text = std::move(text);
    e.width = width;
    return e;
}

// The name is a text id; a panel with a literal title passes 0 and sets fixedName afterwards. The
// elements are taken over in the given order.
XPanelLayout Panel(std::uint32_t name, int icon, const char* keys, std::vector<XRibbonElement> elements) {
    XPanelLayout p;
    p.name = name;
    p.icon = icon;
    p.keys = keys;
    p.elements = std::move(elements);
    return p;
}

// The instrument parameters offered as menu entries, each with its driver key.
struct Parameter {
    std::uint32_t command;
    const char* key;
    bool reflector; // offered only when the link has no target table
};
// Only links commands to driver keys: the order of the rows has no effect, as each menu gives its
// own order to ParameterItems. A command listed in a menu but not here is dropped without notice,
// so a new entry must be added in both places.
constexpr Parameter kParameters[] = {
    {6500, "CMDinterfaceRS232", false},   {6501, "CMDinitRadio", false},
    {6513, "CMDcompensateur", false},     {59403, "CMDnivelle", false},
    {6502, "CMDlumiereSuiviOn", false},   {6503, "CMDlumiereSuiviOff", false},
    {6876, "CMDlaserOn", false},          {6877, "CMDlaserOff", false},
    {6504, "CMDrechercheAutoOff", false}, {6505, "CMDrechercheAutoOn", false},
    {6506, "CMDlockOff", false},          {6507, "CMDlockOn", false},
    {6516, "CMDsensibiliteLaser", false}, {6515, "CMDplageRecherche", false},
    {6510, "CMDbatterie", false},         {6509, "CMDinformation", false},
    {6709, "CMDreflecteurOn", true},      {7190, "CMDreflecteur360On", true},
    {7176, "CMDreflecteurSheetOn", true}, {6710, "CMDreflecteurOff", true},
};

// The driver must define the key, and a reflector entry also needs a link without targets. 6709 is
// thus refused when hasTargets is set, even if CMDreflecteurOn is defined. An unknown command
// gives false.
bool ParameterPresent(const XFieldLink& link, std::uint32_t command) {
    for (const Parameter& p : kParameters)
        if (p.command == command) return link.Defines(p.key) && !(p.reflector && link.hasTargets);
    return false;
}

// The menu entries in the given order, those the driver offers.
std::string ParameterItems(const XFieldLink& link, std::initializer_list<std::uint32_t> order) {
    std::string out;
    for (std::uint32_t command : order)
        if (ParameterPresent(link, command)) out += (out.empty() ? "" : ", ") + std::to_string(command);
    return out;
}

// Writes a large button with its sub-items: 34819 with "34820, 34821" gives "34819 large menu
// [34820, 34821]", and without the menu word "34819 large [34820, 34821]". Empty items would leave
// empty brackets, so callers test for them first or include an entry that is always there.
std::string Menu(std::uint32_t command, const std::string& items, bool menu = true) {
    return std::to_string(command) + (menu ? " large menu [" : " large [") + items + "]";
}

} // namespace

// The panels come in a fixed order: 33561, 33562, 33500 when there are measurements to offer,
// 33563, and 59107 for families other than Tsm. Each optional command hangs on a driver key, so
// supporting a new driver mostly means defining keys rather than changing this function.
std::vector<XPanelLayout> AppareilPanels(const XFieldLink& link) {
    const auto d = [&](std::string_view key) { return link.Defines(key); };
    // Through the program's socket only a TOPCON instrument is driven from
    // here; any other keeps the point number and the facade.
    if (link.protocol == links::kProtocolSocket && link.family != links::kFamilyTopcon)
        return {Panel(33561, 27, "ed", {LayoutOf("6361; 34287")})};
    std::vector<XPanelLayout> panels;

    Layout init;
    if (link.gnss) {
        init.Add(34861);
        // 6952 and 9406 both need CMDinitRTK, but 6952 also needs correction mode 1 or 2 and a
        // family other than TrimbleSdk. In mode 0 a driver with that key gets 9406 alone.
        if (link.family != links::kFamilyTrimbleSdk &&
            (link.correctionMode == 1 || link.correctionMode == 2) && d("CMDinitRTK"))
            init.Add(6952);
        // The first entry is written as std::pair so that the type of the list can be deduced; the
        // others are converted to it. The order of the entries is the order of the commands.
        for (const auto& [command, key] : {std::pair{9404u, "CMDinitBase"},
                                           {9406u, "CMDinitRTK"},
                                           {25312u, "CMDinitMobile"},
                                           {9405u, "CMDSatellite"},
                                           {9407u, "CMDCalibrationBulle"}})
            if (d(key)) init.Add(command);
    } else {
        init.Add(6255);
    }
    init.Add("6350; 6361");
    if (d("CMDSetAz")) init.Add(6901);
    if (d("CMDSuiviExtrapolation")) init.Add(34729);
    panels.push_back(Panel(33561, 27, "ed", {LayoutOf(init.Text())}));

    panels.push_back(
        Panel(33562, 1, "ed",
              {LayoutOf(link.gnss ? "6257; 6431; 6963" : "6257; 6431; 6963; 34287 [34287, 7260]")}));

    // CMDstationGetCoord and CMDModeSureFixe are not part of this test: they add commands to the
    // panel once another reason has opened it, but do not open it themselves.
    if (link.gnss || d("CMDmesHV") || d("CMDEnregistrerPos") || d("CMDFileSystem")) {
        Layout mesures;
        if (link.gnss) {
            mesures.Add("6970; 7260; 6934");
            if (d("CMDFileSystem")) mesures.Add(34760);
        }
        if (d("CMDmesHV")) mesures.Add(6518);
        if (d("CMDEnregistrerPos")) mesures.Add(6951);
        if (d("CMDstationGetCoord")) mesures.Add(6931);
        // CMDModeNormalFixe only adds 35222 beneath 35221, so it has no effect without
        // CMDModeSureFixe.
        if (d("CMDModeSureFixe")) mesures.Add(d("CMDModeNormalFixe") ? "35221 large [35222]" : "35221 large");
        panels.push_back(Panel(33500, 7, "ed", {LayoutOf(mesures.Text())}));
    }

    Layout appareil;
    if (d("CMDArretModem")) appareil.Add(6954);
    if (d("CMDScanBluetooth")) appareil.Add(34727);
    // 6499 has no condition, which keeps the brackets from being empty whatever else the driver
    // lacks. 6954 can appear twice in the panel, alone and among these sub-items.
    if (d("CMDClearStop"))
        appareil.Add(Menu(
            6514, Items({{6954, d("CMDArretModem")}, {34807, d("CMDFactoryReset")}, {6499, true}}), false));
    const std::string atr = Items({{34819, d("CMDATRNormal")},
                                   {34820, d("CMDATRLowVisibility")},
                                   {34821, d("CMDAtrLowVisibilityAlways")},
                                   {34822, d("CMDATRHighReflectivity")},
                                   {34823, d("CMDATRHighReflectivityAlways")}});
    // The button bears 34819 even when that command is not among its items: a driver with only
    // CMDATRLowVisibility gets "34819 large menu [34820]".
    if (!atr.empty()) appareil.Add(Menu(34819, atr));
    const std::string queries = Items({{35225, d("CMDWebInterface")},
                                       {6520, d("CMDinterrogations")},
                                       {6512, d("CMDModeSuivi")},
                                       {6845, d("CMDModeManuel")},
                                       {6950, d("CMDpositionBase")},
                                       {6511, d("CMDEteindreAppareil")},
                                       {34729, d("CMDSuiviExtrapolation")}});
    if (!queries.empty()) appareil.Add(Menu(26040, queries, false));
    // Set only in the branch of the other families, so a Tsm link ends without panel 59107.
    bool battery = false;
    if (link.family != links::kFamilyTsm) {
        if (d("CMDrecherchePrisme")) appareil.Add(6508);
        // A driver with CMDrecherchePrisme gets both 6508 and 6243; one with CMDPosiAbsolue alone
        // gets only 6243.
        if (d("CMDrecherchePrisme") || d("CMDPosiAbsolue")) appareil.Add(6243);
        // One command covers all four directions and the stop, so a driver that lacks any of the
        // five keys does not get it.
        if (d("CMDrotBas") && d("CMDrotHaut") && d("CMDrotGauche") && d("CMDrotDroite") &&
            d("CMDstopRotation"))
            appareil.Add(6254);
        // With this key the parameters hang under 34859, with 6866 as the first item, and the list
        // is shorter; 6513, for example, is left out. Without it 6866 is the button itself and
        // heads the full list.
        if (d("CMDappareilParametres")) {
            const std::string rest =
                ParameterItems(link, {6500, 6501, 6515, 59403, 6709, 7190, 7176, 6710, 6509});
            // 6866 needs no further key, so the brackets are filled even when rest is empty:
            // "34859 large [6866]". With 6500 offered they read "6866, 6500".
            appareil.Add(Menu(34859, rest.empty() ? "6866" : "6866, " + rest, false));
        } else {
            const std::string parameters =
                ParameterItems(link, {6500, 6501, 6513, 59403, 6502, 6503, 6876, 6877, 6504, 6505,
                                      6506, 6507, 6516, 6515,  6510, 6509, 6709, 7190, 7176, 6710});
            if (!parameters.empty()) appareil.Add(Menu(6866, parameters));
        }
        const std::string modes = Items({{6521, d("CMDnormal")},
                                         {6523, d("CMDtrackingRapide")},
                                         {6524, d("CMDtracking")},
                                         {6527, d("CMDanglesSeuls")},
                                         {6525, d("CMDfine")},
                                         {6526, d("CMDrapide")}});
        if (!modes.empty()) appareil.Add(Menu(34860, modes));
        if (link.family == links::kFamilyTrimbleSdk && d("CMDvision")) appareil.Add(34293);
        battery = true;
    } else {
        // The Tsm commands are a fixed text: apart from the elements added before this branch, the
        // driver's keys are not consulted.
        appareil.Add("6243; 7154 large menu [7154, |, 7155, |, 7156, 7157, 7158, |, 7159, 7160, 7161]");
    }
    panels.push_back(Panel(33563, 24, "ed", {LayoutOf(appareil.Text())}));
    if (battery) {
        XRibbonElement device = Box(XRibbonElement::kRetext, 34299, GetString(59108));
        XRibbonElement tablet = Box(XRibbonElement::kRetext, 34298, std::string());
        tablet.tooltip = GetString(59110);
        // The layout comes first and places 34299 and its item 34298; the two boxes then give
        // these ids their texts. The second starts with an empty text and carries only a tooltip.
        panels.push_back(Panel(59107, 24, "ed", {LayoutOf("34299 large menu [34298]"), device, tablet}));
    }
    return panels;
}

std::vector<XPanelLayout> ImplantationDessinPanels() {
    // Panel 58788 is built from boxes alone, without a layout text: three labelled edits 80 wide,
    // then three buttons without text that all use image 8.
    std::vector<XRibbonElement> coordinates;
    for (const auto& [id, label] : {std::pair{34145u, 1642u}, {34147u, 1643u}, {34149u, 1645u}})
        coordinates.push_back(Box(XRibbonElement::kEdit, id, GetString(label), 80));
    for (std::uint32_t id : {34455u, 34456u, 34457u}) {
        XRibbonElement b = Box(XRibbonElement::kButton, id, std::string());
        b.image = 8;
        coordinates.push_back(b);
    }
    return {
        Panel(33342, -1, "ed", {LayoutOf("6982")}),
        Panel(33341, -1, "ed", {LayoutOf("6941")}),
        Panel(33179, -1, "ed",
              {LayoutOf("6942; 34294 large [34294, 34278]; 1608; 34253 large [34256, 34255, |, 34253, 34259, "
                        "34257]")}),
        Panel(58788, -1, "ed", coordinates),
        Panel(33164, 0, "", {LayoutOf("34261; 34262; 34263; 34264")}),
        Panel(25008, -1, "al", {LayoutOf("34465; 34469 [34468, |, 34466, 34467]")}),
        Panel(33154, -1, "ac", {LayoutOf("6266")})};
}

std::vector<XPanelLayout> OrientationPanels() {
    return {Panel(33342, -1, "ed", {LayoutOf("34150")}),
            Panel(33520, -1, "ed", {LayoutOf("34151"), Box(XRibbonElement::kLabel, 0, GetString(53132))})};
}

// The panel is returned in every case. With a null antenna, or one that is not GNSS, it has no
// elements, so callers need not test the pointer before the call.
std::vector<XPanelLayout> LocalisationPanels(const XFieldLink* antenna) {
    std::vector<XRibbonElement> elements;
    if (antenna && antenna->gnss) {
        Layout l;
        l.Add(34206);
        // The same condition as for 6952 in AppareilPanels; a change to one should be weighed for
        // the other.
        if (antenna->family != links::kFamilyTrimbleSdk &&
            (antenna->correctionMode == 1 || antenna->correctionMode == 2) && antenna->Defines("CMDinitRTK"))
            l.Add(6952);
        for (const auto& [command, key] :
             {std::pair{9406u, "CMDinitRTK"}, {25312u, "CMDinitMobile"}, {9405u, "CMDSatellite"}})
            if (antenna->Defines(key)) l.Add(command);
        elements.push_back(LayoutOf(l.Text()));
        elements.push_back(Box(XRibbonElement::kEdit, 34207, "Status", 500));
    }
    return {Panel(33561, 27, "ed", std::move(elements))};
}

namespace {

// The check boxes and code buttons of automatic coding: a button reads
// "Code " and its code, or its plain text without a code.
std::vector<XRibbonElement> AutomaticCoding(const XDetectionCodes& codes) {
    // Shared by DetectionPanels and SondeurPanels, so a change here shows in both. The layout that
    // places the three code buttons comes before the boxes that give them their texts.
    std::vector<XRibbonElement> out;
    for (const auto& [id, text] : {std::pair{34453u, 57841u}, {34451u, 59016u}, {34452u, 59015u}})
        out.push_back(Box(XRibbonElement::kCheck, id, GetString(text)));
    out.push_back(LayoutOf("34454; 34241; 34240"));
    // The tuples hold pointers into codes, which outlives the loop, so no string is copied. With
    // point "12" button 34454 reads "Code 12"; with an empty point it takes text 57841, the same
    // as check box 34453.
    for (const auto& [id, code, plain] : {std::tuple{34454u, &codes.point, 57841u},
                                          {34241u, &codes.ponctuel, 59016u},
                                          {34240u, &codes.alignement, 59015u}})
        out.push_back(Box(XRibbonElement::kRetext, id, code->empty() ? GetString(plain) : "Code " + *code));
    return out;
}

} // namespace

std::vector<XPanelLayout> DetectionPanels(const XDetectionCodes& codes) {
    std::vector<XRibbonElement> coding = AutomaticCoding(codes);
    coding.push_back(LayoutOf("34249"));
    // Text 59023 serves as the format string, so each wording of it must keep a placeholder that
    // suits delaySeconds.
    coding.push_back(Box(XRibbonElement::kRetext, 34249,
                         platform::text::Format(GetString(59023).c_str(), codes.delaySeconds)));
    return {Panel(57840, 27, "ed", std::move(coding)),
            Panel(34279, 27, "ed", {Box(XRibbonElement::kCheck, 34280, GetString(59078))}),
            Panel(25137, 27, "ed", {LayoutOf("34663")})};
}

// Uses the same two panel names as DetectionPanels in the reverse order, and here 34279 holds a
// message field instead of a check box.
std::vector<XPanelLayout> SondeurPanels(const XDetectionCodes& codes) {
    return {Panel(34279, 27, "ed", {Box(XRibbonElement::kEdit, 34761, "Message", 500)}),
            Panel(57840, 27, "ed", AutomaticCoding(codes))};
}

// The flag changes the commands, not the panels: the four names and their order stay the same, and
// 33555 is identical in both cases. With dgn the menu of 34858 loses six entries, among them 6114
// and 7201.
std::vector<XPanelLayout> OutilsPanels(bool dgn) {
    return {
        Panel(33553, 18, "en", {LayoutOf(dgn ? "6110; 34180" : "6195; 6108; 6111; 6110; 6104; 34187")}),
        Panel(33554, 19, "en", {LayoutOf(dgn ? "6084; 6116" : "7149; 6154; 6192; 6194; 6084; 6116")}),
        Panel(33555, 20, "en", {LayoutOf("6107; 6109; 6904; 6431; 6963")}),
        Panel(33522, 5, "en",
              {LayoutOf(dgn ? "6133; 34858 large menu [34754, 34834, 35173, 35175, 6103, 6127, 6346, 6128, "
                              "6851, 6847]"
                            : "6133; 34858 large menu [34754, 34834, 35173, 35175, 6114, 6103, 6126, 6127, "
                              "6346, 6128, 6851, 6112, 6115, 6844, 6847, 7201]")})};
}

std::vector<XPanelLayout> Lorvex200Panels() {
    // For panels whose title is a literal: the name id stays 0 and fixedName carries the title.
    // All of them share icon 19 and have no keys.
    const auto fixed = [](const char* name, const char* layout) {
        XPanelLayout p = Panel(0, 19, "", {LayoutOf(layout)});
        p.fixedName = name;
        return p;
    };
    return {Panel(33553, 18, "en", {LayoutOf("34181 large menu [34183, 34181, |, 34211, 34212]; 34187")}),
            fixed("Géoréférencement", "847; 34204; 34184"),
            fixed("Vérificateur", "34194 large menu [34197, 34198, |, 34213, 34214]"),
            fixed("CASE", "34199; 34201")};
}

std::vector<XPanelLayout> BrindelPanels(const std::vector<std::string>& networks, int current) {
    XRibbonElement combo = Box(XRibbonElement::kCombo, 34195, std::string(), 74);
    combo.items = networks;
    // An index outside the list becomes -1, no selection: with three networks 0 to 2 are kept and
    // 3 gives -1, and an empty list always gives -1. The size is cast to int so that both sides of
    // the comparison are signed.
    combo.current = current >= 0 && current < static_cast<int>(networks.size()) ? current : -1;
    return {Panel(33556, 21, "en", {LayoutOf("6276; 6277; 6278; 6892"), combo}),
            Panel(33557, 7, "en", {LayoutOf("6279; 6280; 6891")}),
            Panel(33501, 17, "en", {LayoutOf("32897; 6284; 7199")}),
            Panel(33559, 22, "en",
                  {LayoutOf("6272 large; 1353 large; 6268 large; 6357 large; 6708 large; 6269 large; 6270 "
                            "large; 6271 large")}),
            Panel(33542, 23, "en", {LayoutOf("6274; 6281")}),
            Panel(33498, 5, "en", {LayoutOf("6275")})};
}
