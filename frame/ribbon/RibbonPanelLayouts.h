// The panels of the drawing view's field-work, Outils, LORVEX200 and Brindel
// categories as data: which panels a category holds and what each panel
// shows, worked out from the connected instruments and the drawing back-end
// without any window. The main frame turns them into ribbon panels.
//
// Most field-work buttons exist only when the instrument's driver defines
// the driver command they send: the main link is described to these
// functions by its family, protocol and a test of its driver's commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One element of a panel, in the panel's order.
struct XRibbonElement {
    enum Kind {
        kLayout, // text: buttons from the profile in the layout notation of the builders
        kLabel,  // a label
        kEdit,   // an edit box id, labelled text, width pixels wide
        kCheck,  // a check box id with its text
        kCombo,  // a combo box id without edit part, width wide, holding items
        kButton, // a button id made directly, not from the profile: text, small image
        kRetext, // the text (when given) and tooltip (when given) of the profile button id already placed
    };
    Kind kind = kLayout;
    std::uint32_t id = 0;
    std::string text;
    int width = 0;
    int image = -1;
    std::string tooltip;
    std::vector<std::string> items;
    int current = -1; // the combo's selected item
};

struct XPanelLayout {
    std::uint32_t name = 0; // string id of the panel's name; 0: fixedName
    std::string fixedName;
    int icon = -1;
    std::string keys;
    std::vector<XRibbonElement> elements;
};

// What the field-work categories need of an instrument link.
struct XFieldLink {
    bool gnss = false; // the link's instrument is a GNSS receiver
    int family = 0;    // device family (driver file line 0)
    int protocol = 0;  // flow protocol
    bool hasTargets = false;
    // The caster access method of the GNSS receiver parameters: 1 (tablet)
    // and 2 (IP server) connect through the network.
    int correctionMode = 0;
    // True when the driver holds a non-empty command for the key ("CMDinitRTK").
    std::function<bool(std::string_view)> defines;

    bool Defines(std::string_view key) const { return defines && defines(key); }
};

// The detection settings the Détection and Sondeur categories show.
struct XDetectionCodes {
    std::string point, ponctuel, alignement;
    int delaySeconds = 0;
};

std::vector<XPanelLayout> AppareilPanels(const XFieldLink& link);
std::vector<XPanelLayout> ImplantationDessinPanels();
std::vector<XPanelLayout> OrientationPanels();
// antenna: the GNSS antenna link, null when it has no GNSS receiver.
std::vector<XPanelLayout> LocalisationPanels(const XFieldLink* antenna);
std::vector<XPanelLayout> DetectionPanels(const XDetectionCodes& codes);
std::vector<XPanelLayout> SondeurPanels(const XDetectionCodes& codes);
std::vector<XPanelLayout> OutilsPanels(bool dgn);
std::vector<XPanelLayout> Lorvex200Panels();
// networks: the document's constraint networks in order; current: the
// document's current one, -1 when none.
std::vector<XPanelLayout> BrindelPanels(const std::vector<std::string>& networks, int current);
