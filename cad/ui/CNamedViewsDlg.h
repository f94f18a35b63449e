// The named-views dialog of the DWG view: the drawing's named views, a new
// one made of what the view shows now under the name typed, one chosen to
// be shown, one deleted. Nothing reaches the drawing before OK: the dialog
// works on the choice it is given.
#pragma once

#include "cad/dwgview/CDwgViewer.h"
#include "ui/GModalDialog.h"

#include <cstdint>

class CNamedViewsDlg : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 377;
    enum : int {
        kList = 1001,
        kName = 1002,
        kNew = 1003,
        kCurrent = 1004,
        kDelete = 1005,
        kShownLabel = 1006
    };

    CNamedViewsDlg(XNamedViewsChoice& choice, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    void AddView();
    int Selected() const;

    XNamedViewsChoice& m_result;
    XNamedViewsChoice m_work;
};
