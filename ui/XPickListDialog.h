// A modal list of rows whose OK gives the current row to the caller: the
// program's pickers of one station, one observation, one item of a site's
// list. One line per row, so that the row is the index in what is listed;
// without a current row OK beeps and the dialog stays open.
#pragma once

#include "ui/GModalDialog.h"

#include <string>
#include <vector>

class XPickListDialog : public GModalDialog {
public:
    static constexpr int kList = 1173;

    // index: the caller's row, written on OK (-1 when none is current).
    XPickListDialog(unsigned templateId, int* index, QWidget* parent = nullptr);

protected:
    virtual std::vector<std::string> Lines() const = 0;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int* m_pIndex;
};
