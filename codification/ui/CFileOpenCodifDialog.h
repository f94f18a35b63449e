// The chooser of a codification: the ".cod" files of the library folder
// that fit the drawing mode (in DGN mode only those with a ".dgn" library
// drawing of the same name, in DWG mode only those without), in two columns,
// one tap choosing; "Parcourir..." hands over to the ordinary file dialog.
#pragma once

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

// Runs the chooser over the library folder with its "Parcourir..." dialog;
// the chosen path, or empty for a cancel.
std::string ChooseCodificationFile(QWidget* parent, const std::string& prompt, const std::string& folder,
                                   bool dgnMode);

// The save dialog of a codification ("cod", from the library folder) or of
// its text export ("txt"): overwriting is confirmed; none for a cancel.
std::optional<std::string> AskCodificationSavePath(QWidget* parent, const std::string& folder,
                                                   const std::string& extension);
