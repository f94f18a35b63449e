/*
 * Fills the callbacks that the station set-up and the field work call when they need the user's
 * answer. Each call builds its dialog on the stack, runs it and passes the outcome back. The
 * callbacks hold setup, work and doc by reference, so those objects must live as long as the
 * callbacks can be called.
 */
#include "fieldwork/ui/StationDialogs.h"

#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CResection.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CAnglesSeulsDialog.h"
#include "fieldwork/ui/CDialogCalculStation.h"
#include "fieldwork/ui/CDialogMiseEnStation.h"
#include "fieldwork/ui/CDialogOrientationVisee.h"
#include "fieldwork/ui/CDialogViseeArriere.h"

#include <QPointer>
#include <QWidget>

void InstallStationDialogs(CStationSetup& setup, CFieldWork& work, CKestDoc& doc, QWidget* window) {
    // The window may be destroyed before the callbacks are: the pointer then turns null and a
    // dialog opens without a parent.
    QPointer<QWidget> parent(window);
    setup.setupDialog = [&doc, &work, parent](CStationVavo& station, const CVisee* found) {
        CDialogMiseEnStation dialog(doc, station, found, work.m_pCurStation, parent.data());
        return dialog.Run();
    };
    setup.sightDialog = [&doc, &setup, &work, parent](CVisee& sight, CStationVavo* station) {
        CDialogOrientationVisee dialog(doc, sight, station, false, setup.m_resection.size(), parent.data());
        CVisee fix;
        // Asked again at each opening; without a recent fix the dialog is given null rather than
        // the empty sight.
        const bool recent = work.RecentAntennaFix(fix);
        dialog.SetLocalisation(recent ? &fix : nullptr, &setup.m_resection);
        return dialog.Run();
    };
    setup.computationDialog = [&work, parent](CStationComputation& computation) {
        computation.localisationFix = [&work](CVisee& fix) { return work.RecentAntennaFix(fix); };
        CDialogCalculStation dialog(computation, parent.data());
        return dialog.Run();
    };
    // One routine answers the road's back sight and angles-only questions.
    work.backSightDialog = [parent](CFieldWork::BackSight& sight) {
        CDialogViseeArriere dialog(sight, parent.data());
        return dialog.Run() == platform::kIdOk;
    };
    work.anglesOnlyDialog = [parent] {
        // The result of Run is not looked at: 0 is the answer when the dialog leaves the choice
        // untouched.
        int choice = 0;
        CAnglesSeulsDialog dialog(choice, parent.data());
        dialog.Run();
        return choice;
    };
}
