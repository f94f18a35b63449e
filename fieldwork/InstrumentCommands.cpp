/*
 * Holds the fixed table of instrument commands and answers questions about it: which row belongs
 * to a command id, where the table begins and ends, and whether a row may be used on a given link.
 * Lookup and iteration hand out pointers into the same constant table, so they stay valid for the
 * whole run and need no freeing. The enable test takes a row, usually one found this way, and
 * combines it with the link's state at that moment; nothing is cached, so it has to be asked again
 * when the link changes.
 */
#include "fieldwork/InstrumentCommands.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"

#include <iterator>

namespace {

using C = XInstrumentCommand;

// The id is what identifies a row and has to stay unique, since the search stops at the first
// match. Orders and driver keys may repeat: 6522 and 6524 share order 204 and CMDtracking, yet run
// and enable differently. The fields follow the struct's order: id, order, key, run, enable, mark
// bit.
constexpr XInstrumentCommand kCommands[] = {
    {6254, 124, "CMDjoystick", C::kDispatch, C::kAlways, -1},
    {6515, 105, "CMDplageRecherche", C::kSpecial, C::kWhenSet, -1},
    {6243, 0, nullptr, C::kSpecial, C::kAlways, -1},
    // Chosen, it does nothing: greyed rather than offered.
    {6516, 157, "CMDsensibiliteLaser", C::kSpecial, C::kNever, -1},
    {6954, 306, "CMDArretModem", C::kSpecial, C::kAlways, -1},
    {34819, 173, nullptr, C::kSpecial, C::kIdle, -1},
    {34820, 174, nullptr, C::kSpecial, C::kIdle, -1},
    {34821, 175, nullptr, C::kSpecial, C::kIdle, -1},
    {34822, 176, nullptr, C::kSpecial, C::kIdle, -1},
    {34823, 177, nullptr, C::kSpecial, C::kIdle, -1},
    {6514, 52, "CMDClearStop", C::kDispatch, C::kIdle, -1},
    {6511, 160, "CMDEteindreAppareil", C::kDispatch, C::kIdle, -1},
    {34807, 314, "CMDFactoryReset", C::kDispatchWhenSet, C::kAlways, -1},
    {6845, 167, "CMDModeManuel", C::kDispatch, C::kIdle, -1},
    {35222, 0, "CMDModeNormalFixe", C::kRoutineWhenSet, C::kAlways, -1},
    // The receiver's web page over its Wi-Fi, on the main link's driver.
    {35225, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {35221, 0, "CMDModeSureFixe", C::kRoutineWhenSet, C::kAlways, -1},
    {6512, 161, "CMDModeSuivi", C::kDispatch, C::kIdle, -1},
    {6901, 57, "CMDSetAz", C::kEventTsmSdk, C::kAlways, -1},
    {34729, 61, "CMDSuiviExtrapolation", C::kEvent, C::kAlways, -1},
    {6527, 206, "CMDanglesSeuls", C::kDispatch, C::kAlways, -1},
    {6866, 148, "CMDappareilParametres", C::kSpecial, C::kIdle, -1},
    {6510, 250, "CMDbatterie", C::kDispatch, C::kIdle, -1},
    {6513, 162, "CMDcompensateur", C::kDispatch, C::kIdle, -1},
    {6522, 204, "CMDtracking", C::kDispatch, C::kAlways, -1},
    {6508, 104, "CMDrecherchePrisme", C::kDispatch, C::kIdleNoReflectorless, -1},
    {6525, 203, "CMDfine", C::kDispatchWhenSet, C::kNotContinuousUnlessNikon, 3},
    {6509, 254, "CMDinformation", C::kDispatch, C::kIdle, -1},
    {6501, 159, "CMDinitRadio", C::kDispatch, C::kIdle, -1},
    {6500, 152, "CMDinterfaceRS232", C::kDispatch, C::kIdle, -1},
    {6520, 56, "CMDinterrogations", C::kDispatch, C::kAlways, -1},
    {6877, 169, "CMDlaserOff", C::kDispatch, C::kIdle, -1},
    {6876, 168, "CMDlaserOn", C::kDispatch, C::kIdle, -1},
    {6519, 55, "CMDlectureSD", C::kSpecial, C::kNotTsm, -1},
    {6506, 155, "CMDlockOff", C::kDispatch, C::kIdle, -1},
    {6507, 156, "CMDlockOn", C::kDispatch, C::kIdle, -1},
    {6503, 150, "CMDlumiereSuiviOff", C::kDispatch, C::kIdle, -1},
    {6502, 151, "CMDlumiereSuiviOn", C::kDispatch, C::kIdle, -1},
    {6930, 58, "CMDmesChangeFace", C::kDispatch, C::kAlways, -1},
    {6518, 54, "CMDmesHV", C::kSpecial, C::kAlways, -1},
    {6521, 200, "CMDnormal", C::kSpecial, C::kNotContinuousUnlessTsmNikon, 1},
    {6526, 201, "CMDrapide", C::kDispatch, C::kNotContinuousUnlessTsm, 2},
    {6504, 153, "CMDrechercheAutoOff", C::kDispatch, C::kIdle, -1},
    {6505, 154, "CMDrechercheAutoOn", C::kDispatch, C::kIdle, -1},
    {7190, 171, "CMDreflecteur360On", C::kDispatch, C::kIdle, -1},
    {6710, 166, "CMDreflecteurOff", C::kDispatch, C::kIdle, -1},
    {6709, 165, "CMDreflecteurOn", C::kDispatch, C::kIdle, -1},
    {7176, 170, "CMDreflecteurSheetOn", C::kDispatch, C::kIdle, -1},
    {6931, 59, "CMDstationGetCoord", C::kSpecial, C::kAlways, -1},
    {6524, 204, "CMDtracking", C::kSpecial, C::kNotContinuousUnlessTsm, 0},
    {6523, 205, "CMDtrackingRapide", C::kDispatchWhenSet, C::kNotContinuous, 4},
    {59403, 260, nullptr, C::kDispatch, C::kAlways, -1},
    {7187, 152, nullptr, C::kSpecial, C::kIdle, -1},
    {2386, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {2387, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {2388, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {3444, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {34660, 0, nullptr, C::kSpecial, C::kAlways, -1},
    {6962, 0, nullptr, C::kSpecial, C::kAlways, -1},
};

} // namespace

// A linear scan, so the order of the rows has no meaning for the result.
const XInstrumentCommand* FindInstrumentCommand(int id) {
    for (const XInstrumentCommand& row : kCommands)
        if (row.id == id) return &row;
    return nullptr;
}

const XInstrumentCommand* InstrumentCommandsBegin() {
    return std::begin(kCommands);
}

// One past the last row, as for a standard range: it is compared with, not dereferenced.
const XInstrumentCommand* InstrumentCommandsEnd() {
    return std::end(kCommands);
}

bool IsInstrumentCommandEnabled(const XInstrumentCommand& row, const CRecepThreadInfo& link) {
    const std::uint16_t family = link.FormatFichier;
    // A row with a null key counts as not set, and the link is not asked for a string.
    const bool set = row.key && !link.Command(row.key).empty();
    const bool continuous = link.ContinuActive != 0;
    // This gate comes before the enable rule, so even a kAlways row is greyed when its string is
    // empty. Rows without a key pass it, as do kSpecial and the two event kinds, whose handling is
    // not tied to the string here. For example 6522 with no CMDtracking string is refused, while
    // 6524, being kSpecial, goes on to its own rule.
    if ((row.run == C::kDispatch || row.run == C::kDispatchWhenSet || row.run == C::kRoutineWhenSet) &&
        row.key && !set && family != links::kFamilyTrimbleSdk)
        return false;
    switch (row.enable) {
    case C::kAlways:
        return true;
    case C::kWhenSet:
        return set;
    case C::kIdle:
        return link.CurrentAction == 0;
    case C::kIdleNoReflectorless:
        return link.CurrentAction == 0 && link.ReflectorlessMode == 0;
    case C::kNotTsm:
        return family != links::kFamilyTsm;
    // The "unless" rules let the named families keep the button during continuous measuring. With
    // it active on a Nikon link, 6525 stays enabled if its string is set, while 6526 is greyed
    // because its rule excepts TSM alone.
    case C::kNotContinuousUnlessTsmNikon:
        return !continuous || family == links::kFamilyTsm || family == links::kFamilyNikon;
    case C::kNotContinuousUnlessNikon:
        return !continuous || family == links::kFamilyNikon;
    case C::kNotContinuousUnlessTsm:
        return !continuous || family == links::kFamilyTsm;
    case C::kNotContinuous:
        return !continuous;
    case C::kNever:
        return false;
    }
    // Each enumerator returns above, so only a value outside them gets here. A new enumerator
    // without its own case would come out enabled.
    return true;
}
