// What the code table's commands reach in the folders above the
// codification's windows (the main frame's theme filter, the palette editor,
// the attribute styles) and the code operations installed by others. The
// program installs them at start-up; tests install stubs. An empty hook
// takes its default, given beside it.
#pragma once

#include "platform/gui/Dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCode;
class CKestDoc;
class CShapeRecordDesc;
class QWidget;

struct CCodeViewHooks {
    // The theme filter of a save-as: the chosen themes, false on Cancel.
    // Default: every theme of the codification, chosen.
    std::function<bool(CKestDoc& doc, std::vector<std::string>& themes, QWidget* parent)> chooseThemes;
    // The attribute styles of the symbols, edited on the document; true on
    // OK. Default: nothing to edit (false, logged).
    std::function<bool(CKestDoc& doc, QWidget* parent)> editAttributeStyles;
    // The object palette's editor, modal. Default: nothing (logged).
    std::function<void(CKestDoc& doc, QWidget* parent)> editPalette;
    // The comment settings of dialog 5751 edited on a temporary code; true
    // on OK. Default: none (logged, nothing changes).
    std::function<bool(CCode& code, QWidget* parent)> editComment;
    // The GIS table records' dialog on the directory's first table.
    // Default: none (logged).
    std::function<void(CKestDoc& doc, CShapeRecordDesc& table, QWidget* parent)> editShapeRecords;
    // The text of a ribbon control (the "Code" search box). Default: empty.
    std::function<std::string(std::uint32_t id)> ribbonText;
    // Runs a dialog modally and gives its result.
    std::function<int(platform::Dialog& dialog)> runDialog = [](platform::Dialog& dialog) {
        return dialog.DoModal();
    };
};
