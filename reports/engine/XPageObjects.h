// The page objects of a report model: rectangles, circles, lines, texts and
// variables placed in thousandths of an inch relative to their section.
//
// Each kind reads and writes its own fields (the same call in both
// directions) and draws itself on a report surface. Embedded OLE objects
// have no class here: the model reader steps over them by their chain.
#pragma once

#include "reports/engine/XReportDC.h"

#include <cstdint>
#include <memory>
#include <string>

class XModelArchive;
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

class XPageGeneric {
public:
    virtual ~XPageGeneric() = default;

    XReportRect GetRect() const { return m_Rect; }
    void SetRect(const XReportRect& r) { m_Rect = r; }
    virtual int GetType() const { return 0; }
    virtual bool IsGraphic() const { return true; }
    virtual bool IsText() const { return false; }
    virtual const char* GetKindName() const { return ""; }
    virtual bool Draw(XReportDC& dc, int pass) { return false; }
    // Reads or writes the fields; false on a short read.
    virtual bool Serialize(XModelArchive& ar, int version);

    virtual std::uint32_t GetColor() const { return 0; }
    virtual void SetColor(std::uint32_t) {}
    virtual int GetFontFlags() const { return 0; }
    virtual int GetFontHeight() const { return m_Rect.Height(); }
    virtual std::string GetFaceName() const { return {}; }
    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string&) {}
    virtual int GetHeightMode() const { return 0; }
    virtual void SetContinuation(bool) {}
    virtual std::string GetFormat() const { return {}; }
    virtual void SetFormat(const std::string&) {}
    virtual bool BindValue(const XReportValue* value) { return false; }

    std::int16_t m_NumAsso = 0;
    XReportRect m_Rect;
};

class XPageRect : public XPageGeneric {
public:
    int GetType() const override { return kPageRect; }
    const char* GetKindName() const override { return "Rectangle"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    std::uint32_t GetColor() const override { return m_Color1; }
    void SetColor(std::uint32_t c) override { m_Color1 = c; }

    std::uint32_t m_Color1 = 0, m_Color2 = 0xFFFFFF;
    std::int16_t m_Width1[4] = {0, 0, 0, 0}; // top, bottom, left, right
    std::int16_t m_Width2[2] = {0, 0};       // horizontal, vertical grid lines
    std::int16_t m_nCols = 0, m_nLines = 0, m_Round = 0, m_bTransparent = 1;
};

class XPageCircle : public XPageGeneric {
public:
    int GetType() const override { return kPageCircle; }
    const char* GetKindName() const override { return "Cercle"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    std::uint32_t GetColor() const override { return m_Color1; }
    void SetColor(std::uint32_t c) override { m_Color1 = c; }

    std::uint32_t m_Color1 = 0, m_Color2 = 0xFFFFFF;
    std::int16_t m_Width = 0, m_bTransparent = 1;
};

class XPageLine : public XPageGeneric {
public:
    int GetType() const override { return kPageLine; }
    const char* GetKindName() const override { return "Ligne"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    std::uint32_t GetColor() const override { return m_Color; }
    void SetColor(std::uint32_t c) override { m_Color = c; }

    std::uint32_t m_Color = 0;
    std::int16_t m_Width = 0;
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
    int GetFontHeight() const override { return m_Size > 0 ? m_Size : m_Rect.Height(); }
    std::string GetFaceName() const override { return m_Face; }
    std::string GetText() const override { return m_Text; }
    void SetText(const std::string& t) override { m_Text = t; }

    std::uint32_t m_Color1 = 0;
    std::int16_t m_Size = 0;
    std::string m_Face = "Arial";
    std::int16_t m_Flag = 0;
    std::string m_Text;
};

class XPageText : public XPageWriting {
public:
    XPageText() : XPageWriting("Texte") {}
    int GetType() const override { return kPageText; }
    const char* GetKindName() const override { return "Texte"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetHeightMode() const override { return m_Orientation == 0 && m_Size >= 1 ? 1 : 0; }
    int GetOrientation() const { return m_Orientation; }
    // Normalised into 0..359; a text of fixed height stays horizontal, a
    // turned one is centred.
    void SetOrientation(int degrees);

    std::uint32_t m_Color2 = 0xFFFFFF;
    std::int16_t m_wFormat = 0;
    std::int16_t m_Orientation = 0, m_bNoPrinted = 0, m_bTransparent = 1;
};

class XPageVar : public XPageWriting {
public:
    XPageVar() : XPageWriting("Catégorie.Champ") {}
    int GetType() const override { return kPageVar; }
    const char* GetKindName() const override { return "Variable"; }
    bool Draw(XReportDC& dc, int pass) override;
    bool Serialize(XModelArchive& ar, int version) override;
    int GetHeightMode() const override { return m_Size < 0 ? -1 : m_Size > 0 ? 1 : 0; }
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
};

// The object of a type code; none for 4663, 4664, OLE items and codes
// outside the table.
std::unique_ptr<XPageGeneric> CreatePageObject(int type);
bool IsValidPageType(int type);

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
