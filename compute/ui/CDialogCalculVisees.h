// The parameter dialogs whose formula is a list of stations, or a station
// or point followed by a list: sights by radiation (type 0), V0 (type 12),
// intersection of a point sighted in angles only (type 3) and free station
// (type 5).
#pragma once

#include "compute/ui/CCalculDialog.h"

class CVisee;

class CDialogCalculVisees : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 8607;
    CDialogCalculVisees(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr,
                        unsigned templateId = kTemplateId);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CDialogCalculMajV0 : public CDialogCalculVisees {
public:
    static constexpr unsigned kTemplateId = 8611;
    CDialogCalculMajV0(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr)
        : CDialogCalculVisees(doc, calcul, parent, kTemplateId) {}
};

class CDialogCalculIntersection : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 8609;
    CDialogCalculIntersection(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillStations();
    std::vector<CVisee*> m_candidates;
};

class CDialogCalculStationLibre : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 11341;
    CDialogCalculStationLibre(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillSights();
    std::vector<CVisee*> m_sights;
    bool m_bFirstFill = true;
};
