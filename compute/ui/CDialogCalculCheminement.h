// The dialogs that build an ordered station list: the traverse (types 1, 2
// and 4), built station by station along its sights, the least-squares
// batch (type 11), and the two they open, the station picker and the
// reference sights at both ends of a traverse between known points.
//
// The station list and the computation's formula move together: every
// change of the list rewrites the formula.
#pragma once

#include "compute/ui/CCalculDialog.h"

class CStationVavo;
class CVisee;

class CDialogCalculCheminement : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 319;
    CDialogCalculCheminement(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillSights();
    void AddStation();
    void RemoveStation();
    void References();
    std::vector<CVisee*> m_sights;
};

class CDialogCalculLot : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 323;
    CDialogCalculLot(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillSights();
    // Which stations and sighted points the adjustment holds fixed, and how
    // to make a station known, said under the lists.
    void ShowFixed();
    void EditStationKnowledge();
    std::vector<CVisee*> m_sights;
};

class CDialogCalculAjouterStation : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 314;
    // One station into choice.
    CDialogCalculAjouterStation(CKestDoc& doc, std::vector<CStationVavo*> offered, std::string& choice,
                                QWidget* parent = nullptr);
    // Several at once, in the order offered.
    CDialogCalculAjouterStation(CKestDoc& doc, std::vector<CStationVavo*> offered,
                                std::vector<std::string>& choices, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<CStationVavo*> m_offered;
    std::string* m_pChoice = nullptr;
    std::vector<std::string>* m_pChoices = nullptr;
};

class CDialogCalculViseesEnReferences : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 8608;
    // list: the caller's station list, which OK extends at both ends.
    CDialogCalculViseesEnReferences(CKestDoc& doc, std::vector<std::string>& list, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::string>& m_list;
    std::string m_first, m_last;
    std::vector<CVisee*> m_firstCandidates, m_lastCandidates;
};
