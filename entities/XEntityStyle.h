// What a text reads of its text style.
//
// Text styles belong to the document, above the entities; the document's
// style class implements this interface, and a text keeps a plain pointer to
// it. The document owns its styles and outlives its texts.
#pragma once

#include "entities/XDeviceContext.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <cstdint>
#include <string>

class XEntityLayer;

class XEntityStyle {
public:
    virtual ~XEntityStyle() = default;
    virtual const std::string& GetStyleName() const = 0;
    // Paper sizes scaled to the drawing; 0 when the style gives none.
    virtual double GetScaledHeight() const = 0;
    virtual double GetScaledWidth() const = 0;
    // Font entry of the DGN text elements; -1 when none.
    virtual std::int32_t GetDgnFontId() const { return -1; }
    // The record that mirrors the style in the DWG-style database; null when none.
    virtual platform::drawing::ObjectId GetDwgStyleId() const { return {}; }
    // The screen font of the style.
    virtual XFontRecord GetFontRecord() const { return {}; }
};

// A code text style of the codification: the text style it names and the
// paper sizes and colour it gives labels.
struct XCodeTextStyle {
    std::string textStyleName;
    double height = 0; // paper millimetres
    double width = 0;
    int color = -1;
    XEntityLayer* layer = nullptr; // the style's layer when the document has it
};
