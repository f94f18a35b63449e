// The chooser of a codification: the ".cod" files of the library folder
// that fit the drawing mode (in DGN mode only those with a ".dgn" library
// drawing of the same name, in DWG mode only those without), in two columns,
// one tap choosing; "Parcourir..." hands over to the ordinary file dialog.
#pragma once

#include "codification/ui/CodificationAsks.h"
#include "ui/services/CFileOpenDialog.h"

#include <optional>
#include <string>

class CFileOpenCodifDialog : public CFileOpenDialog {
public:
    CFileOpenCodifDialog(const std::string& prompt, const std::string& folder, const std::string& pattern,
                         QFileDialog* browseDialog, bool dgnMode, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    bool m_bDgnMode;
};
