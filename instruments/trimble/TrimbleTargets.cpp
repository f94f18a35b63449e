// The station's targets: the current entry of the link's table applied to
// the instrument, and the instrument's own changes reported to the view.
#include "instruments/trimble/TrimbleTargets.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "settings/XMessageHook.h"

#include <memory>

using namespace platform::sensor;

// The position in this table is the target's type number, and the bitmap table below uses the same
// order: type 4 is "PrismId" with bitmap 15195. A new type has to be added to both at the same
// position; a name left out at the end would become a null pointer.
const char* const TRIMBLE_TARGET_NAMES[NB_OF_TRIMBLE_TARGETS] = {
    "DirectReflex",
    "DirectReflexHighPowerLaser",
    "DirectReflexAdvanced",
    "Prism",
    "PrismId",
    "PrismAdvanced",
    "Trimble360",
    "Trimble360Passive",
    "TrimbleMultiTrack360",
    "TrimbleMultiTrackPassive",
    "TrimbleMultiTrackMachineControl",
    "PrismFinelock",
    "PrismFinelockLongRange",
    "PrismLongRange",
    "Trimble360Mini",
    "GreenHighPowerLaser",
    "TrimbleActiveTrack360",
};

// Types 10 to 13 and 15 hold 0, and TrimbleTargetBitmap returns that 0 as it is.
const std::uint32_t TRIMBLE_TARGET_BITMAP_IDS[NB_OF_TRIMBLE_TARGETS] = {
    15191, 15191, 15191, 15192, 15195, 15192, 15195, 15194, 15195, 15196, 0, 0, 0, 0, 15198, 0, 15193,
};

const char* TrimbleTargetName(int type) {
    // An unknown type is named like type 3, the same entry whose bitmap TrimbleTargetBitmap falls
    // back on, so name and picture agree.
    return type >= 0 && type < NB_OF_TRIMBLE_TARGETS ? TRIMBLE_TARGET_NAMES[type] : "Prism";
}

std::uint32_t TrimbleTargetBitmap(int type) {
    return type >= 0 && type < NB_OF_TRIMBLE_TARGETS ? TRIMBLE_TARGET_BITMAP_IDS[type]
                                                     : TRIMBLE_TARGET_BITMAP_IDS[3];
}

bool IsReflectorlessTargetName(const std::string& name) {
    return name == "DirectReflex" || name == "DirectReflexAdvanced" || name == "DirectReflexHighPowerLaser";
}

namespace {

constexpr const char* kCannotSetTarget = "Impossible de positionner le type de prisme";

} // namespace

// Sends the link's current target to the instrument. It needs a connected sensor, a target
// interface and a current entry; if one is lacking, the user gets the same message as for a
// refused target.
void CTrimbleSensor::SetTarget() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    const CTarget* entry = link.GetCurTarget();
    if (!m_sensor || !_target || m_sensor->State() != ConnectionState::Connected || !entry) {
        LinkMessage(kMbOk | kMbIconInformation, kCannotSetTarget);
        return;
    }
    try {
        // CreateTarget supplies the kind that goes with the type. The switch copies only the
        // settings that kind uses, and the rest stay as created.
        Target target = _target->CreateTarget(entry->type);
        bool prism = true;
        switch (target.kind) {
        case TargetKind::Reflectorless:
            target.laserPointer = entry->laserPointer;
            prism = false;
            break;
        case TargetKind::ReflectorlessAdvanced:
            target.laserPointer = entry->laserPointer;
            target.weakSignal = entry->weakSignal;
            target.searchRangeMin = entry->DRSearchRangeMin;
            target.searchRangeMax = entry->DRSearchRangeMax;
            prism = false;
            break;
        case TargetKind::Prism:
            break;
        case TargetKind::PrismWorkingMode:
            target.workingMode = entry->workingMode;
            break;
        case TargetKind::PrismWithId:
            target.workingMode = entry->workingMode;
            target.targetId = entry->id;
            break;
        case TargetKind::Prism360:
            target.workingMode = entry->workingMode;
            target.checkIdMode360 = entry->p360CheckIdMode;
            target.targetId = entry->id;
            break;
        case TargetKind::MultiTrack360:
            target.workingMode = entry->workingMode;
            target.multitrackCheckIdMode = entry->multitrackCheckIdMode;
            target.targetId = entry->id;
            break;
        }
        _target->SetTarget(target);
        // Reached only when the instrument accepted the target. The value is 0 for the two
        // reflectorless kinds and 1 for the others.
        PostInformation(MainLink(), 29, prism ? 1 : 0);
    } catch (const std::exception&) {
        LinkMessage(kMbOk | kMbIconInformation, kCannotSetTarget);
    }
}

// The opposite direction of SetTarget: a target reported by the instrument becomes a new CTarget
// for the view. Fields its kind does not use keep the defaults of CTarget.
void CTrimbleSensor::UpdateTarget(const Target& target) {
    auto record = std::make_unique<CTarget>();
    record->type = target.type;
    // The cases mirror those in SetTarget. A setting added to one has to be added to the other, or
    // it would be lost in one direction.
    switch (target.kind) {
    case TargetKind::Reflectorless:
        record->laserPointer = target.laserPointer;
        break;
    case TargetKind::ReflectorlessAdvanced:
        record->laserPointer = target.laserPointer;
        record->weakSignal = target.weakSignal;
        record->DRSearchRangeMin = target.searchRangeMin;
        record->DRSearchRangeMax = target.searchRangeMax;
        break;
    case TargetKind::Prism:
        break;
    case TargetKind::PrismWorkingMode:
        record->workingMode = target.workingMode;
        break;
    case TargetKind::PrismWithId:
        record->workingMode = target.workingMode;
        record->id = target.targetId;
        break;
    case TargetKind::Prism360:
        record->workingMode = target.workingMode;
        record->p360CheckIdMode = target.checkIdMode360;
        record->id = target.targetId;
        break;
    case TargetKind::MultiTrack360:
        record->workingMode = target.workingMode;
        record->multitrackCheckIdMode = target.multitrackCheckIdMode;
        record->id = target.targetId;
        break;
    }
    // Ownership leaves the unique_ptr before the post, since the receiver may use the record
    // immediately; a refused post leaves it here to be deleted.
    CTarget* posted = record.release();
    if (!MainLink().Post(CRecepThreadInfo::kMsgInformation, 9, reinterpret_cast<std::intptr_t>(posted)))
        delete posted;
}
