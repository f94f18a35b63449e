// A dialog template: the description of a dialog as data.
//
// The program's dialogs are text files (one per dialog, compiled in as Qt
// resources under ":/templates/<id>.dlg"). Geometry is in dialog units, a
// quarter of the dialog font's average character width across and an eighth
// of its height down, so that a template keeps its proportions with any font.
//
//   # comment
//   dialog <id> "<title>" <x> <y> <width> <height> [style...]
//   control <id> <class> "<caption>" <x> <y> <width> <height> [style...]
//
// Captions are UTF-8 between double quotes; \" \\ and \n stand for a quote,
// a backslash and a line break. A caption keeps any field declaration it
// carries ("Largeur~<LARG> P*8.3"): the dialog kit reads those.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Style words of a template line.
enum ControlStyle : std::uint32_t {
    kStyleHidden = 1u << 0,     // "hidden": created invisible
    kStyleDisabled = 1u << 1,   // "disabled"
    kStyleDefault = 1u << 2,    // "default": the default push button
    kStyleCheckBox = 1u << 3,   // "checkbox" (BUTTON)
    kStyleRadio = 1u << 4,      // "radio" (BUTTON)
    kStyleGroupBox = 1u << 5,   // "groupbox" (BUTTON)
    kStyleReadOnly = 1u << 6,   // "readonly" (EDIT)
    kStyleBorder = 1u << 7,     // "border"
    kStyleMultiLine = 1u << 8,  // "multiline" (EDIT, STATIC wraps)
    kStylePassword = 1u << 9,   // "password" (EDIT)
    kStyleDropDown = 1u << 10,  // "dropdown": a COMBOBOX with an edit
    kStyleRight = 1u << 11,     // "right": right-aligned text
    kStyleCenter = 1u << 12,    // "center": centred text
    kStyleNoCaption = 1u << 13, // "nocaption" (dialog): no caption bar
};

struct ControlTemplate {
    int id = 0;
    std::string className; // STATIC, BUTTON, EDIT, LISTBOX, COMBOBOX or a registered class
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
    std::uint32_t style = 0;
};

struct DialogTemplate {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    std::uint32_t style = 0;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* Find(int controlId) const;
};

// Reads the text form; nullopt with a message in *error for a malformed line.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error = nullptr);

// The template of a dialog id from the program's resources, nullopt when
// there is none or it cannot be read.
std::optional<DialogTemplate> LoadDialogTemplate(int id);

// A template given in code takes the place of the resource of its id (the
// dialogs built on the fly, and tests). An empty text removes it.
void RegisterDialogTemplate(int id, std::string text);

} // namespace platform
