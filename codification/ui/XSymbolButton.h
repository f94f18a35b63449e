// The picture button of the symbol pickers, as they see it: the block
// preview of the drawing entities' windows stands behind it, registered
// under the template class below at start-up; until then (or in a program
// without those windows) a plain button of the kit stands in, and the
// pickers show names only.
#pragma once

#include <functional>
#include <string>

class CCode;
class XDocDrawing;
class XBlock;
class XEntityLayer;

class XSymbolButton {
public:
    virtual ~XSymbolButton() = default;
    // The code whose points the preview marks (null for none).
    virtual void SetCode(const CCode* code) = 0;
    // The layer of the preview reference; null takes the block's layer "0".
    virtual void SetLayer(XEntityLayer* layer) = 0;
    virtual void SetBlock(XBlock* block, bool turnHalf) = 0;
    // 1 when the codification's picture of that name is shown.
    virtual int LoadIcon(const std::string& name) = 0;
    // Told of a button of the picker dropped onto this one: the source's
    // control id, then this one's. Buttons that cannot be dragged ignore it.
    virtual void SetDropHandler(std::function<void(int source, int target)> handler) {}
};

// The template class of the pickers' symbol buttons.
inline constexpr const char* kSymbolButtonClass = "CDragDropBlockLookup";

// The kit's plain button under that class, unless the preview is registered.
void RegisterSymbolButtonPlaceholder();

// The code on the button: its own picture when the codification has one,
// else the block of its first offset on that offset's layer, turned by half
// a turn for a code surveyed on its left when turnLeft; nothing for no code.
void ShowSymbolCode(XSymbolButton& button, const XDocDrawing& document, const CCode* code, bool turnLeft);
