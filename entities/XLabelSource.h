// What a drawn label (XMLeader) reads of the codification and of the coded
// object it belongs to.
//
// The codes, their associated-code descriptions, offsets and attribute
// styles, and the coded objects, live above the entities: they answer
// through these interfaces, which they implement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class XEntity;

// The leader settings of a code or of an associated-code description, as
// the dialog "Ligne de repère" edits them. Sizes in paper millimetres.
struct XLeaderSettings {
    std::uint16_t mode = 0; // 0 polyline, 1 multileader line, 2 none
    std::int16_t association = 1;
    std::int16_t attachment = 0;
    std::string lineType;
    std::string layer;
    int color = -1;
    double lineTypeScale = 1.0;
    double arrowSize = 0, doglegLength = 0, landingGap = 0;
};

// The first offset of a code (its label's text settings).
struct XLabelOffset {
    std::string layer;
    int color = -1;
    std::string textStyle;
    double textHeight = 0; // paper millimetres
    double lineSpacing = 1.0;
    bool mask = false;  // option 24
    bool frame = false; // option 25
};

class XLabelCode {
public:
    virtual ~XLabelCode() = default;
    virtual int GetCodeKind() const = 0;
    virtual bool TestCodeOption(int bit) const = 0;
    virtual XLeaderSettings GetLeaderSettings() const = 0;
    // False when the code has no offset.
    virtual bool GetFirstOffset(XLabelOffset& offset) const = 0;
};

class XLabelDescription {
public:
    virtual ~XLabelDescription() = default;
    virtual XLeaderSettings GetLeaderSettings() const = 0;
    // Bit 5 own layer, bit 6 own colour, bit 8 leader wanted.
    virtual std::uint32_t GetDescriptionFlags() const = 0;
    virtual std::string GetDescriptionLayer() const = 0;
    virtual int GetDescriptionColor() const = 0;
};

// The attribute style of one label line.
class XLabelLineStyle {
public:
    virtual ~XLabelLineStyle() = default;
    virtual std::string GetLineLayer() const = 0;
    virtual int GetLineColor() const = 0; // negative: the colour of that layer
    virtual std::string GetLineTextStyle() const = 0;
    virtual double GetLineHeight() const = 0; // paper millimetres
};

// The coded object a label belongs to (its parent).
class XLabelOwner {
public:
    virtual ~XLabelOwner() = default;
    // Takes a drawn piece of the label (its polyline leader, its text
    // object's wrapper, its frame) into the object's graphics.
    virtual void AddLabelGraphic(std::unique_ptr<XEntity> graphic) = 0;
    // The symbol displacement of the object's first node; false when it has
    // no node.
    virtual bool GetLabelDisplacement(double& dx, double& dy) const = 0;
    virtual void SetLabelDisplacement(double dx, double dy) = 0;
    // While the codification regenerates the object, its leader draws its
    // arrowhead as an outline.
    virtual bool IsRegeneratingLabel() const { return false; }
};
