// "Saisie de coordonnées": the point to stake out, chosen in the field book
// or a stake-out list (the combo box makes a list current), found by its
// name, or typed. OK takes the selected observation's own coordinates when
// the typed ones stand within a millimetre of them, else the typed ones.
#pragma once

#include "ui/GModalDialog.h"

#include <memory>
#include <string>

class CCarnetView;
class CImplantation;
class CKestDoc;
class XDocFieldBook;
class CStationVavo;
class CVisee;
class XCoord;

class CDialogImplantationPoint : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11316;
    enum : int {
        kListes = 1142,
        kX = 1401,
        kY = 1402,
        kZ = 1403,
        kGrille = 1173,
        kNom = 4215,
        kSuivant = 31,
        kClavier = 3939,
        kCharger = 4539,
        kExtraire = 11411,
    };

    // view may be null (no stake-out state to write); cursor may be null.
    CDialogImplantationPoint(CKestDoc& doc, XCoord& result, CImplantation* view, int* cursor,
                             QWidget* parent = nullptr);
    ~CDialogImplantationPoint() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    CCarnetView* Grid() const { return m_pGrid; }
    const CVisee* SelectedVisee() const { return m_pVisee; }
    // The grid's row became the current one.
    void OnRowSelected();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillListes();
    void OnListeChange();
    void Search(bool fromStart);
    void ShowCoordinates();
    double ReadLength(int id) const;

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XCoord& m_result;
    CImplantation* m_pView;
    int* m_pCursor;
    double m_coord[3] = {0, 0, 0};
    const CVisee* m_pVisee = nullptr;
    const CStationVavo* m_pStation = nullptr;
    CCarnetView* m_pGrid = nullptr; // a child of the dialog
};

// Makes the stake-out dialogs the windows of a stake-out.
void InstallImplantationDialogs(CImplantation& implantation, CKestDoc& doc, QWidget* parent);
