// What the codification's windows ask the user, as the rest of the program
// reaches it without the dialogs' classes: the codification file to open or
// save, the open alignment a link code takes, and the block picker that the
// code dialogs' ">>" buttons ask through.
#pragma once

#include <functional>
#include <optional>
#include <string>

class CKestDoc;
class QWidget;
class XDocCodification;

// Runs the chooser over the library folder with its "Parcourir..." dialog;
// the chosen path, or empty for a cancel.
std::string ChooseCodificationFile(QWidget* parent, const std::string& prompt, const std::string& folder,
                                   bool dgnMode);

// The save dialog of a codification ("cod", from the library folder) or of
// its text export ("txt"): overwriting is confirmed; none for a cancel.
std::optional<std::string> AskCodificationSavePath(QWidget* parent, const std::string& folder,
                                                   const std::string& extension);

// A link code "7*" or "5*" takes an open alignment chosen by the user: its
// first character followed by the name (the character alone when cancelled).
// Any other link code is returned as it stands, without asking.
std::string ChooseAlignementCode(XDocCodification& document, const std::string& link,
                                 QWidget* parent = nullptr);

// The block picker of the ">>" buttons beside the block lists (true on OK,
// the name then picked); installed by the window that has the picker.
std::function<bool(CKestDoc& doc, std::string& name, QWidget* parent)>& CodeBlockLookup();

// The GIS table of the code being edited while a code dialog is open, for
// the formula editor's sources; empty otherwise.
std::string& CurrentCodeTable();
