// The list of the document's folding planes: the plane chosen on OK becomes
// the one the next observations are measured on, "Aucune" ends the current
// one. A plane can be seen and edited (its observations folded again through
// it), created after the last two observations, or deleted; the points tied
// to a plane can be projected through it into the plan ("&Calculer") or
// given back their measured place ("&Annuler").
#pragma once

#include "ui/GModalDialog.h"
#include "view/ui/ViewAsks.h"

#include <functional>

class CKestDoc;

class CDialogRabattementSelection : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11353;
    static constexpr int kList = 4388, kVoir = 24, kCalculer = 7042, kAnnulerProjection = 35217;
    // onChoosePlane runs before a plane is made current (the drawing view
    // turns back to rotation 0).
    CDialogRabattementSelection(CKestDoc& doc, std::function<void()> onChoosePlane = {},
                                QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int CurrentItem() const;
    void OnView();
    void OnCreate();
    void OnDelete();
    // Asks first, with the chosen plane's name; nothing on "Aucune".
    void OnProject(bool back);

    CKestDoc& m_doc;
    std::function<void()> m_onChoosePlane;
};
