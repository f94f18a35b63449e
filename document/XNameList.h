// A list or drop-down list of a dialog that the document fills with names
// (layers, text styles, blocks).
//
// The document stands below the windows, so it fills the control through
// this interface; document/ui adapts it to a dialog's list box or combo box.
#pragma once

#include <string>

class XNameList {
public:
    virtual ~XNameList() = default;
    // A list box (window class "listbox" in any case), else a combo box.
    virtual bool IsListBox() const = 0;
    virtual void AddName(const std::string& name) = 0;
    // The width of the name in pixels, in the dialog's font.
    virtual int TextWidth(const std::string& name) const = 0;
    virtual void SetDropDownWidth(int pixels) = 0;
};
