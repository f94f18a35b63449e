// Dimension styles and the aligned dimension.
//
// A dimension style gives the sizes a dimension is drawn with (text height,
// arrow size, the gaps of the extension lines) in drawing units. The aligned
// dimension measures the distance between its two extension-line points,
// along them, with its dimension line through a third point; as in the
// drawing files, its drawing is an anonymous block "*D<n>" of its own, which
// it rebuilds whenever it changes, so that any program that reads the file
// shows it without recomputing it.
#pragma once

#include "platform/drawing/DbEntity.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <string>

namespace platform::drawing {

class DimStyleTableRecord : public SymbolTableRecord {
public:
    double TextHeight() const { return m_dimtxt; }
    void SetTextHeight(double height);
    double ArrowSize() const { return m_dimasz; }
    void SetArrowSize(double size);
    // Gap between the measured point and its extension line, and how far
    // the extension line runs beyond the dimension line.
    double ExtensionOffset() const { return m_dimexo; }
    double ExtensionBeyond() const { return m_dimexe; }
    // Gap between the dimension line and its text.
    double TextGap() const { return m_dimgap; }
    int Decimals() const { return m_dimdec; }

    const char* DxfName() const override { return "DIMSTYLE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    double m_dimtxt = 0.18, m_dimasz = 0.18, m_dimexo = 0.0625, m_dimexe = 0.18, m_dimgap = 0.09;
    int m_dimdec = 4;
};

class DimStyleTable : public SymbolTable {
public:
    DimStyleTable() : SymbolTable("DIMSTYLE") {}
    void DxfOutFields(DxfOut& out) const override;
};

class DbAlignedDimension : public DbEntity {
public:
    DbAlignedDimension() = default;
    DbAlignedDimension(const Point3d& xLine1, const Point3d& xLine2, const Point3d& dimLine,
                       const std::string& text = std::string(), ObjectId style = ObjectId());

    const Point3d& XLine1Point() const { return m_xLine1; }
    void SetXLine1Point(const Point3d& p);
    const Point3d& XLine2Point() const { return m_xLine2; }
    void SetXLine2Point(const Point3d& p);
    const Point3d& DimLinePoint() const { return m_dimLine; }
    void SetDimLinePoint(const Point3d& p);
    // The text shown; empty shows the measurement with the style's decimals.
    const std::string& DimensionText() const { return m_text; }
    void SetDimensionText(const std::string& text);
    // The style; a null id (or one that is not a style) stands for the
    // database's "Standard".
    ObjectId DimensionStyle() const { return ObjectId(GetDatabase(), m_style); }
    void SetDimensionStyle(ObjectId style);
    double Measurement() const;
    // The middle of the text, placed by default above the dimension line.
    Point3d TextPosition() const;
    // The block that holds the drawing; null before the dimension joins a database.
    ObjectId BlockId() const { return ObjectId(GetDatabase(), m_block); }

    // The style's name (the style given, else "Standard").
    std::string StyleName() const;
    // The text that is drawn.
    std::string DisplayedText() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    // Its block goes and comes back with it.
    void Erase(bool erasing = true) override;
    const char* DxfName() const override { return "DIMENSION"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    void OnAppended() override;

private:
    const DimStyleTableRecord* Style() const;
    void RebuildBlock();
    void Changed();

    Point3d m_xLine1{0, 0, 0}, m_xLine2{0, 0, 0}, m_dimLine{0, 0, 0};
    std::string m_text;
    Handle m_style = 0;
    Handle m_block = 0;
};

} // namespace platform::drawing
