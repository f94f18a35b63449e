// The page objects of a report model: rectangles, circles, lines, texts and
// variables placed in thousandths of an inch relative to their section.
//
// Each kind reads and writes its own fields (the same call in both
// directions) and draws itself on a report surface. A model designer
// moves and edits them through their handles and property operations.
#pragma once

#include "reports/engine/XReportDC.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class XModelArchive;
struct XOleItem;
struct XReportValue;

enum XPageType : int {
    kPageRect = 4660,
    kPageCircle = 4661,
    kPageLine = 4662,
    kPageVar = 4665,
    kPageText = 4666,
    kPageOle = 4667,
};

// Operators of a variable reference.
enum XReportOperator : int { kOpNone = 0, kOpMin = 1, kOpMax = 2, kOpSum = 3 };

struct XReportPoint {
    int x = 0, y = 0;
    bool operator==(const XReportPoint&) const = default;
};

// The handles of an object: the corners of its rectangle (a line's ends are
// its first and third corners), the middles of its sides, and the whole
// object.
enum XPageHandle : int {
    kHandleNone = -1,
    kHandleTopLeft = 0,
    kHandleTopRight = 1,
    kHandleMove = 2,
    kHandleBottomRight = 3,
    kHandleBottomLeft = 4,
    kHandleTop = 5,
    kHandleRight = 6,
    kHandleBottom = 7,
    kHandleLeft = 8,
};

// Verbs of EditOle.
enum XOleVerb : int { kOleActivate = 1001, kOleInsertNew = 1002, kOleReplace = 1003 };

// The nine values that shape a rectangle.
struct XRectStyle {
    int width[4] = {0, 0, 0, 0}; // top, bottom, left, right borders
    int grid[2] = {0, 0};        // horizontal, vertical grid lines
    int nLines = 0, nCols = 0, round = 0;
    bool operator==(const XRectStyle&) const = default;
};

class XPageGeneric {
public:
    virtual ~XPageGeneric() = default;

    XReportRect GetRect() const { return m_Rect; }
    void SetRect(const XReportRect& r) { m_Rect = r; }

    // Designer operations: none of them is used by printing.
    virtual int GetHandleMargin() const { return 0; }
    // False for a code that names no handle.
    bool GetHandlePoint(int handle, XReportPoint& point) const;
    bool MoveHandlePoint(int handle, const XReportPoint& point);
    virtual int GetDesignerCode() const { return -1; }
    // The handle a point falls on, or kHandleNone.
    virtual int HitTest(const XReportPoint&) const { return kHandleNone; }
    virtual int HitTestHandle(const XReportPoint&) const { return kHandleNone; }
    virtual int EditOle(int verb, std::unique_ptr<XOleItem> item);
    virtual int GetDesignerInfo() const { return 0; }
    virtual int GetEditableProperties() const { return 0; }
    // A diagnostic listing of the object's fields.
    void Dump(std::ostream& out) const;

    virtual int GetType() const { return 0; }
    virtual bool IsGraphic() const { return true; }
    virtual bool IsText() const { return false; }
    virtual const char* GetKindName() const { return ""; }
    virtual bool Draw(XReportDC& dc, int pass) { return false; }
    // Reads or writes the fields; false on a short read.
    virtual bool Serialize(XModelArchive& ar, int version);

    virtual bool GetTransparent() const { return false; }
    virtual void SetTransparent(bool) {}
    virtual std::uint32_t GetFillColor() const { return 0; }
    virtual void SetFillColor(std::uint32_t) {}
    virtual std::uint32_t GetColor() const { return 0; }
    virtual void SetColor(std::uint32_t) {}
    virtual int GetFontFlags() const { return 0; }
    virtual void SetFontFlags(int) {}
    virtual int GetFontHeight() const { return m_Rect.Height(); }
    virtual void SetFontHeight(int) {}
    virtual int GetPenWidth() const { return 0; }
    virtual void SetPenWidth(int) {}
    virtual XRectStyle GetRectStyle() const { return {}; }
    virtual void SetRectStyle(const XRectStyle&) {}
    virtual std::string GetFaceName() const { return {}; }
    virtual void SetFaceName(const std::string&) {}
    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual bool GetNoPrint() const { return false; }
    virtual void SetNoPrint(bool) {}
    virtual int GetHeightMode() const { return 0; }
    virtual void SetHeightMode(int) {}
    virtual int GetOrientation() const { return 0; }
    virtual void SetOrientation(int) {}
    virtual int GetAlignment() const { return 0; }
    virtual void SetAlignment(int) {}
    virtual void SetContinuation(bool) {}
    virtual std::string GetFormat() const { return {}; }
    virtual void SetFormat(const std::string&) {}
    virtual bool BindValue(const XReportValue* value) { return false; }

    std::int16_t m_NumAsso = 0;
    XReportRect m_Rect;

protected:
    // One "name = value" line per field of the kind.
    virtual void DumpFields(std::ostream&) const {}
};

class XPageRect : public XPageGeneric {
public:
    int GetType() const override { return kPageRect; }
    const char* GetKindName() const override { return "Rectangle"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetEditableProperties() const override { return 175; }
    bool GetTransparent() const override { return m_bTransparent != 0; }
    void SetTransparent(bool on) override { m_bTransparent = on; }
    std::uint32_t GetFillColor() const override { return m_Color2; }
    void SetFillColor(std::uint32_t c) override { m_Color2 = c; }
    std::uint32_t GetColor() const override { return m_Color1; }
    void SetColor(std::uint32_t c) override { m_Color1 = c; }
    int GetPenWidth() const override;
    void SetPenWidth(int width) override;
    XRectStyle GetRectStyle() const override;
    void SetRectStyle(const XRectStyle& style) override;
    // Whether the rectangle goes through the printer's rule path.
    virtual bool UsesRuleEscape(bool escapeAvailable) const;
    virtual bool IsPlainGraphic(bool escapeAvailable) const { return !UsesRuleEscape(escapeAvailable); }

    std::uint32_t m_Color1 = 0, m_Color2 = 0xFFFFFF;
    std::int16_t m_Width1[4] = {0, 0, 0, 0}; // top, bottom, left, right
    std::int16_t m_Width2[2] = {0, 0};       // horizontal, vertical grid lines
    std::int16_t m_nCols = 0, m_nLines = 0, m_Round = 0, m_bTransparent = 1;

protected:
    void DumpFields(std::ostream& out) const override;
};

class XPageCircle : public XPageGeneric {
public:
    int GetType() const override { return kPageCircle; }
    const char* GetKindName() const override { return "Cercle"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetEditableProperties() const override { return 46; }
    bool GetTransparent() const override { return m_bTransparent != 0; }
    void SetTransparent(bool on) override { m_bTransparent = on; }
    std::uint32_t GetFillColor() const override { return m_Color2; }
    void SetFillColor(std::uint32_t c) override { m_Color2 = c; }
    std::uint32_t GetColor() const override { return m_Color1; }
    void SetColor(std::uint32_t c) override { m_Color1 = c; }
    int GetPenWidth() const override { return m_Width; }
    void SetPenWidth(int width) override { m_Width = static_cast<std::int16_t>(width); }

    std::uint32_t m_Color1 = 0, m_Color2 = 0xFFFFFF;
    std::int16_t m_Width = 0, m_bTransparent = 1;

protected:
    void DumpFields(std::ostream& out) const override;
};

class XPageLine : public XPageGeneric {
public:
    int GetType() const override { return kPageLine; }
    const char* GetKindName() const override { return "Ligne"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetHandleMargin() const override { return std::max<int>(m_Width, 0) / 2; }
    int GetDesignerCode() const override { return 516; }
    // kHandleMove when the point is within the larger of half the width and
    // 40 of the line.
    int HitTest(const XReportPoint& point) const override;
    int GetEditableProperties() const override { return 6; }
    std::uint32_t GetColor() const override { return m_Color; }
    void SetColor(std::uint32_t c) override { m_Color = c; }
    int GetPenWidth() const override { return m_Width; }
    void SetPenWidth(int width) override { m_Width = static_cast<std::int16_t>(width); }
    // Whether the line goes through the printer's rule path.
    virtual bool UsesRuleEscape(bool escapeAvailable) const;
    virtual bool IsPlainGraphic(bool escapeAvailable) const { return !UsesRuleEscape(escapeAvailable); }

    std::uint32_t m_Color = 0;
    std::int16_t m_Width = 0;

protected:
    void DumpFields(std::ostream& out) const override;
};

// What texts and variables share: a colour, a font and a text.
class XPageWriting : public XPageGeneric {
public:
    explicit XPageWriting(std::string text) : m_Text(std::move(text)) {}
    bool IsGraphic() const override { return false; }
    bool IsText() const override { return true; }
    std::uint32_t GetColor() const override { return m_Color1; }
    void SetColor(std::uint32_t c) override { m_Color1 = c; }
    int GetFontFlags() const override { return m_Flag; }
    void SetFontFlags(int flags) override;
    int GetFontHeight() const override { return m_Size > 0 ? m_Size : m_Rect.Height(); }
    // A fixed height is the character height; an automatic one follows the
    // rectangle, so the rectangle changes instead.
    void SetFontHeight(int height) override;
    std::string GetFaceName() const override { return m_Face; }
    void SetFaceName(const std::string& face) override;
    std::string GetText() const override { return m_Text; }
    void SetText(const std::string& t) override;

    std::uint32_t m_Color1 = 0;
    std::int16_t m_Size = 0;
    std::string m_Face = "Arial";
    std::int16_t m_Flag = 0;
    std::string m_Text;

protected:
    // A turned text's rectangle follows its extent when what it shows
    // changes.
    virtual void TextChanged() {}
};

class XPageText : public XPageWriting {
public:
    XPageText() : XPageWriting("Texte") {}
    int GetType() const override { return kPageText; }
    const char* GetKindName() const override { return "Texte"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetEditableProperties() const override { return 275; }
    bool GetNoPrint() const override { return m_bNoPrinted != 0; }
    void SetNoPrint(bool on) override { m_bNoPrinted = on; }
    int GetHeightMode() const override { return m_Orientation == 0 && m_Size >= 1 ? 1 : 0; }
    void SetHeightMode(int mode) override;
    int GetOrientation() const override { return m_Orientation; }
    // Normalised into 0..359; a text of fixed height stays horizontal, a
    // turned one is centred and its rectangle takes the turned extent.
    void SetOrientation(int degrees) override;
    int GetAlignment() const override { return m_wFormat; }
    void SetAlignment(int format) override;

    std::uint32_t m_Color2 = 0xFFFFFF;
    std::int16_t m_wFormat = 0;
    std::int16_t m_Orientation = 0, m_bNoPrinted = 0, m_bTransparent = 1;

protected:
    void DumpFields(std::ostream& out) const override;
    void TextChanged() override;

private:
    struct XLaidOutLine {
        std::string text;
        int cx = 0, cy = 0;
    };
    // The lines drawn and their extents in that font, kept while the text
    // and the font stay.
    const std::vector<XLaidOutLine>& LaidOut(XReportDC& dc, const XFontRecord& font);
    bool m_layoutValid = false;
    XFontRecord m_layoutFont;
    std::string m_layoutText;
    std::vector<XLaidOutLine> m_layout;
};

class XPageVar : public XPageWriting {
public:
    XPageVar() : XPageWriting("Catégorie.Champ") {}
    int GetType() const override { return kPageVar; }
    const char* GetKindName() const override { return "Variable"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetEditableProperties() const override { return 531; }
    int GetHeightMode() const override { return m_Size < 0 ? -1 : m_Size > 0 ? 1 : 0; }
    void SetHeightMode(int mode) override;
    void SetContinuation(bool on) override { m_bContinuation = on; }
    std::string GetFormat() const override { return m_Format; }
    void SetFormat(const std::string& f) override { m_Format = f.substr(0, 39); }
    bool BindValue(const XReportValue* value) override {
        m_pValue = value;
        return true;
    }

    std::string m_Format;
    const XReportValue* m_pValue = nullptr;
    bool m_bContinuation = false;

protected:
    void DumpFields(std::ostream& out) const override;
};

// The embedded item of an OLE page object. This system has no OLE server:
// the item is kept as it was given, draws nothing and its activation is only
// counted.
struct XOleItem {
    std::vector<std::uint8_t> data;
    int activations = 0;
};

class XPageOle : public XPageGeneric {
public:
    int GetType() const override { return kPageOle; }
    const char* GetKindName() const override { return "Objet OLE"; }
    bool IsText() const override { return true; }
    // Reads and writes the common fields only: the item's serialised form
    // belongs to an OLE library this system does not have, and the model
    // reader goes on by the record chain.
    bool Serialize(XModelArchive& ar, int version) override;
    int GetHandleMargin() const override { return m_nHandleMargin; }
    int GetEditableProperties() const override { return 65; }
    // Activate: the item, made when first needed, is activated (1).
    // Insert new: there is no insert-object dialog, so it is never
    // confirmed (0) and the item stays. Replace: the given item, or a new
    // empty one, takes the old one's place (1).
    int EditOle(int verb, std::unique_ptr<XOleItem> item) override;

    std::unique_ptr<XOleItem> m_pItem;
    // The margin of the designer's tracker when it last drew the object.
    int m_nHandleMargin = 0;
};

// The object of a type code; none for 4663, 4664 and codes outside the
// table.
std::unique_ptr<XPageGeneric> CreatePageObject(int type);
bool IsValidPageType(int type);
// The object's type code; a missing object or one below the table shows
// "Type objet incorrect !" (0 without object).
int GetCheckedType(const XPageGeneric* object);
// The kind name of a type code, empty for none.
std::string GetKindNameOfType(int type);

// The variable an object's text names, "<" [operator] name ">".
bool GetVariableReference(const XPageGeneric& object, std::string& name, int& op);
// Rebuilds the text from a name and an operator (an empty name or an
// unknown operator keeps the previous one).
void SetVariableReference(XPageGeneric& object, const std::string& name, int op);

// The logical font of a text or variable.
XFontRecord PageFont(int size, const XReportRect& rect, const std::string& face, int flags, int orientation);
// Rules and frames, through the printer's rule path for black ones where
// it is available.
void DrawRule(XReportDC& dc, int x1, int y1, int x2, int y2, int width, std::uint32_t color);
void DrawFrame(XReportDC& dc, const XReportRect& rect, int width, std::uint32_t border, std::uint32_t fill,
               bool transparent);
