// "Choix de l'alignement" (8569): which open alignment of the detection's
// alignment code the next detected points continue, a new one of that code,
// or none.
#pragma once

#include "fieldwork/DetectionCommands.h"
#include "ui/GModalDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDialogDetectionChoixAlignement : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8569;
    static constexpr int kList = 1169, kBtnSelectionner = 113, kBtnNouveau = 3, kBtnAucun = 2;

    // code: the code the candidates resolve to, which "Nouveau" extends.
    CDialogDetectionChoixAlignement(std::string code, std::vector<XOpenAlignment> candidates,
                                    QWidget* parent = nullptr);

    // The new alignment code once closed ("" for "Aucun"); none while open.
    const std::optional<std::string>& Chosen() const { return m_chosen; }
    // A name selected in the list: its alignment's last point into view.
    std::function<void(const double last[3])> onShowPoint;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    void OnSelectionner();
    void OnNouveau();
    void Close(std::string code);

    std::string m_strCode;
    std::vector<XOpenAlignment> m_candidates;
    std::optional<std::string> m_chosen;
};

class XDocCodification;
class CDetectionCommands;
// The detection commands' dialog over a parent window; selecting a name
// calls showPoint with its last point.
void InstallDetectionAlignmentDialog(CDetectionCommands& commands, XDocCodification& doc, QWidget* parent,
                                     std::function<void(const double last[3])> showPoint);
