// "Connaissances station" (737): which values of a station are known, and
// their values. The dialog edits the station in place while it is open and
// Cancel puts back the flags, coordinates and V0 it opened on; OK confirms
// the known coordinates and carries them to the resumed set-ups.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <functional>

class CKestDoc;
class XDocFieldBook;
class CStationVavo;

class CStationConnaissances : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 737;
    enum : unsigned {
        kTitle = 1009,
        kKnownXY = 1399,
        kX = 1401,
        kY = 1402,
        kKnownZ = 1400,
        kZ = 1403,
        kKnownV0 = 1018,
        kV0 = 1017,
        kComputedXY = 2551,
        kComputedZ = 2552,
        kComputedV0 = 34309,
        kDecimetric = 4441,
        kCalculV0 = 1418,
        kAffecterVisee = 4873,
    };

    CStationConnaissances(CStationVavo& station, CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // Who picks the observation whose coordinates the station takes (the
    // observation chooser by default); tests answer it.
    std::function<bool(int& row)> m_chooseVisee;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void UpdateFieldStates();
    void OnCalculV0();
    void OnAffecterVisee();

    CStationVavo& m_station;
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    // What Cancel puts back.
    std::uint16_t m_nFlags;
    double m_dXst, m_dYst, m_dZst, m_dV0;
};
