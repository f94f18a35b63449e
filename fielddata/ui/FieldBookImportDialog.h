// The file dialog of the "Importer carnet" commands: an existing file, the
// command's prompt as title, its filter and default extension, its pattern
// proposed.
#pragma once

#include "fielddata/FieldBookImportCommands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class QFileDialog;

// Set up for the command (not shown).
void PrepareImportDialog(QFileDialog& dialog, const XFieldBookImportCommand& command);
// The asker RunFieldBookImport takes, on a modal file dialog of that parent.
XAskImportPath ImportFileAsker(QWidget* parent);
// The command of that label on the document, asking through a file dialog;
// 0 for an unknown label or a cancelled dialog, else the reader's result.
int OnImportCarnet(CKestDoc& doc, const std::string& label, QWidget* parent);

// "Format Kestrane...": a file dialog of several existing sites, then the
// merge of each in order. ask, when given, stands for the dialog (tests).
// The count of files merged; 0 when cancelled.
int OnMergeKestrane(CKestDoc& doc, QWidget* parent,
                    const std::function<std::vector<std::string>()>& ask = {});

// "Format SOKKIA SDR2x..." and "Format SOKKIA SDR33...": the selection
// dialog, then the file to save ("imp", "Kest (*.imp)|*.*||"), then the
// writer. ask, when given, stands for the file dialog (tests). 0 when
// cancelled or nothing was written, 1 when written.
int OnExportSdr(CKestDoc& doc, bool sdr33, QWidget* parent,
                const std::function<std::optional<std::string>()>& askPath = {});
