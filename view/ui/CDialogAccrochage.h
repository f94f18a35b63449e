// "Accrochage pointeur": the standing snap kinds of the document, one check
// box per bit, with the exclusive and 3D switches. The dialog edits a copy;
// the view stores it in the document on OK.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CCadView.h"

class CDialogAccrochage : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 9282;
    CDialogAccrochage(CCadView::XSnapSettings& settings, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    CCadView::XSnapSettings& m_settings;
};
