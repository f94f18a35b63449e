// The actions a drawing view asks a running link for by their driver-file
// command number: one table of code and order, run on the link thread.
#include "instruments/CAppareil.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"

#include <iterator>

namespace {

using Order = void (*)(CAppareil&);

struct Action {
    int code;
    Order run;
};

void ClearStop(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    const std::uint16_t running = link.CurrentAction;
    if (running == 53 || running == 54) {
        // A measure under way is ended by the instrument's own stop.
        if (link.FormatFichier == links::kFamilyLeica)
            driver.SendSequence("0xDH%R1Q,2008#GMAX#:0,10xDH0xAH", nullptr, true, 2000, nullptr);
        return;
    }
    if (running == 152) return;
    driver.StopProcess();
}

constexpr Action kActions[] = {
    {52, ClearStop},
    {53, [](CAppareil& d) { d.MesureSD(); }},
    {54, [](CAppareil& d) { d.MesureHV(); }},
    {55, [](CAppareil& d) { d.ToggleMesureContinue(); }},
    {56, [](CAppareil& d) { d.ToggleInterrogations(); }},
    {57, [](CAppareil& d) { d.SetAzimut(); }},
    {58, [](CAppareil& d) { d.MesureChangeFace(); }},
    {59, [](CAppareil& d) { d.StationGetCoord(); }},
    {61, [](CAppareil& d) { d.SetModeExtrapolation(); }},
    {104, [](CAppareil& d) { d.SearchPrism(); }},
    {124, [](CAppareil& d) { d.ShowPilotageDialog(); }},
    {126, [](CAppareil& d) { d.ShowVisionDialog(); }},
    {125, [](CAppareil& d) { d.PosiAbsolue(); }},
    {148, [](CAppareil& d) { d.ShowParametres(); }},
    {150, [](CAppareil& d) { d.TrackLightOff(); }},
    {151, [](CAppareil& d) { d.TrackLightOn(); }},
    {152, [](CAppareil& d) { d.InitLiaison(); }},
    {153, [](CAppareil& d) { d.RechercheAutoOff(); }},
    {154, [](CAppareil& d) { d.RechercheAutoOn(); }},
    {155, [](CAppareil& d) { d.LockOff(); }},
    {156, [](CAppareil& d) { d.LockOn(); }},
    {159, [](CAppareil& d) { d.InitRadio(); }},
    {160, [](CAppareil& d) { d.PowerOff(); }},
    {161, [](CAppareil& d) { d.SetModeSuivi(); }},
    {162, [](CAppareil& d) { d.SetCompensateur(); }},
    {165, [](CAppareil& d) { d.ReflecteurOn(); }},
    {166, [](CAppareil& d) { d.ReflecteurOff(); }},
    {167, [](CAppareil& d) { d.SetModeManuel(); }},
    {168, [](CAppareil& d) { d.LaserOn(); }},
    {169, [](CAppareil& d) { d.LaserOff(); }},
    {170, [](CAppareil& d) { d.ReflecteurSheetOn(); }},
    {171, [](CAppareil& d) { d.Reflecteur360On(); }},
    {172, [](CAppareil& d) { d.SendSearchWindow(); }},
    {173, [](CAppareil& d) { d.SetModeMesure(0); }},
    {174, [](CAppareil& d) { d.SetModeMesure(1); }},
    {175, [](CAppareil& d) { d.SetModeMesure(2); }},
    {176, [](CAppareil& d) { d.SetModeMesure(3); }},
    {177, [](CAppareil& d) { d.SetModeMesure(4); }},
    {200, [](CAppareil& d) { d.SetModeNormal(); }},
    {201, [](CAppareil& d) { d.SetModeRapide(); }},
    {202, [](CAppareil& d) { d.SetModeContinu(); }},
    {203, [](CAppareil& d) { d.SetModeFin(); }},
    {204, [](CAppareil& d) { d.SetModeTracking(); }},
    {205, [](CAppareil& d) { d.SetModeTrackingRapide(); }},
    {206, [](CAppareil& d) { d.SetAnglesSeuls(); }},
    {207, [](CAppareil& d) { d.KillContinu(); }},
    {250, [](CAppareil& d) { d.ReadBatterie(); }},
    {254, [](CAppareil& d) { d.ShowInformation(); }},
    {260, [](CAppareil& d) { d.ShowNivelle(); }},
    {301, [](CAppareil& d) { d.InitBase(); }},
    {302, [](CAppareil& d) { d.InitRTK(); }},
    {304, [](CAppareil& d) { d.ShowHiTargetFileRecordDialog(); }},
    {313, [](CAppareil& d) { d.InitMobile(); }},
    {306, [](CAppareil& d) { d.StopModem(); }},
    {308, [](CAppareil& d) { d.ScanBluetooth(); }},
    {314, [](CAppareil& d) { d.ResetReceiver(); }},
};

} // namespace

bool CAppareil::RunAction(int code) {
    for (const Action& action : kActions) {
        if (action.code != code) continue;
        action.run(*this);
        return true;
    }
    return false;
}
