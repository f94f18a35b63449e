// "Pivot": the reference of the stake-out bearings, chosen in a list of
// the current station, north, the last staked point, the field book's
// points and the stations. Choosing an entry validates it at once.
#pragma once

#include "ui/GModalDialog.h"

class CImplantation;
class CKestDoc;
class QListWidget;

class CDialogPivotImplantation : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 444;
    static constexpr int kList = 1142;

    CDialogPivotImplantation(CKestDoc& doc, CImplantation& implantation, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QListWidget* List() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    CImplantation& m_implantation;
};
