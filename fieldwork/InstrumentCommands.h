// The drawing view's commands that drive the main instrument: each names one
// order of the driver file by its line number and the driver key of its
// string, and how it runs and when its button is enabled or marked. One
// table holds them, read by the view's one dispatch and one evaluator.
#pragma once

#include <cstdint>

class CRecepThreadInfo;

struct XInstrumentCommand {
    // How the command runs.
    enum Run : std::uint8_t {
        kDispatch,        // the order dispatch
        kDispatchWhenSet, // the order dispatch, only when the driver string is set
        kRoutineWhenSet,  // the driver's routine only (no order stored), when set
        kEvent,           // the order stored and the command event, every family
        kEventTsmSdk,     // TSM and the sensor SDK: the command event; others the routine
        kSpecial,         // its own handler
    };
    // When its button is enabled.
    enum Enable : std::uint8_t {
        kAlways,
        kWhenSet,             // the driver string is set
        kIdle,                // no order running
        kIdleNoReflectorless, // no order running and the target is a prism
        kNotTsm,
        kNotContinuousUnlessTsmNikon,
        kNotContinuousUnlessNikon,
        kNotContinuousUnlessTsm,
        kNotContinuous,
        kNever,
    };
    int id;
    std::uint16_t order; // 0 for none
    const char* key;     // the driver key of the order's string; null for none
    Run run;
    Enable enable;
    int markBit; // the view's measure-mode bit it marks; -1 none
};

// The row of a command; null when the command is not the instrument's.
const XInstrumentCommand* FindInstrumentCommand(int id);
// Every command of the table, for the view's command table.
const XInstrumentCommand* InstrumentCommandsBegin();
const XInstrumentCommand* InstrumentCommandsEnd();

// The enable rule of a row on the link: a dispatch whose driver string is
// empty is greyed too (nothing would be sent), except on the sensor SDK,
// whose link thread runs the order without a string.
bool IsInstrumentCommandEnabled(const XInstrumentCommand& row, const CRecepThreadInfo& link);
