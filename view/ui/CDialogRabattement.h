// The definition of one folding plane: two points (a vertical plane) or
// three, the offsets of the folded drawing, and, for a folding computation,
// the points to fold. Built on a computation it reads the plane back from
// the formula and writes the formula again on OK; built on one of the
// document's planes it edits a copy of it, the plane itself taking the copy
// back on OK only.
#pragma once

#include "geodesy/CProjectionPlane.h"
#include "ui/GModalDialog.h"

#include <string>

class CCalculVavo;
class CKestDoc;

class CDialogRabattement : public GModalDialog {
public:
    static constexpr unsigned kTemplateCalcul = 11335;
    static constexpr unsigned kTemplatePlan = 11356;
    CDialogRabattement(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    CDialogRabattement(CKestDoc& doc, CProjectionPlane& plane, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    const CProjectionPlane& Plane() const { return m_plane; }
    const std::string& Points() const { return m_strPoints; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFields();
    void ReadFields();
    void EnableThirdPoint();
    void PickPoint(int picker);
    // The pickers set on the observations the plane lies on, else on the
    // last two.
    void StartOnObservations();

    CKestDoc& m_doc;
    CCalculVavo* m_pCalcul = nullptr;
    CProjectionPlane* m_pPlane = nullptr;
    // The plane edited: a copy of the computation's or of the document's.
    CProjectionPlane m_plane;
    std::string m_strPoints;
};
