// The block picker: a button that previews one block definition, by the
// codification's icon of the block when there is one, else by drawing the
// block with its tags through a temporary reference; and the dialog
// "Symboles" (390) that lists the document's blocks beside such a button.
#pragma once

#include "codification/ui/XDragDropButton.h"
#include "codification/ui/XSymbolButton.h"
#include "entities/XEntityExtents.h"
#include "ui/GModalDialog.h"
#include "ui/XBlockPreview.h"

#include <QImage>
#include <QPushButton>

#include <string>
#include <string_view>
#include <vector>

class CCode;
class CKestDoc;
class XBlock;
class XEntityLayer;

// True for a block name that can stand as one file name: not empty, no
// separator, no "..", no control character. Block names come from imported
// drawings, so any other name looks for no icon and is previewed by drawing.
bool IsPlainBlockName(std::string_view name);

// The icon files of a block in the codification's large-icon folder, in the
// order they are tried (".svg", then ".bmp"); none without a codification or
// for a name that is not plain.
std::vector<std::string> BlockIconFiles(const CKestDoc* document, std::string_view name);

class CBlockLookup : public QPushButton, public XSymbolButton, public XBlockPreview {
public:
    explicit CBlockLookup(QWidget* parent = nullptr);

    // The block shown (null for none), turned by half a turn or not. A block
    // whose document has no layer "0" is dropped; without block the icon
    // goes and the code stays only when it is a label symbol. Every call
    // drops the picture drawn last, so a caller who changed the block or
    // its code calls it again to have them drawn anew.
    void SetBlock(XBlock* block, bool turnHalf) override;
    // 1 when the icon of that name (or the label picture of the code) is
    // loaded at the button's size, else 0.
    int LoadIcon(const std::string& name) override;
    void SetCode(const CCode* code) override {
        m_code = code;
        m_picture = QImage();
    }
    void SetColorIndex(int index) {
        m_colorIndex = index;
        m_picture = QImage();
    }
    // The layer given to the preview reference; null takes the block's
    // layer "0" at the next SetBlock.
    void SetLayer(XEntityLayer* layer) override {
        m_layer = layer;
        m_picture = QImage();
    }

    // The preview drawn into the rectangle: the picture drawn last while
    // it exists at that size and on those display settings.
    void DrawPreview(QPainter& painter, const QRect& rect);

    XBlock* GetBlock() const { return m_block; }
    XEntityLayer* GetLayer() const { return m_layer; }
    bool IsTurnedHalf() const { return m_turnHalf; }
    const CCode* GetCode() const { return m_code; }
    bool HasIcon() const { return !m_icon.isNull(); }
    bool HasPicture() const { return !m_picture.isNull(); }
    int GetColorIndex() const { return m_colorIndex; }
    // The block's box as the last preview enlarged it.
    const XEntityExtents& GetPreviewExtents() const { return m_previewExtents; }

    // The template classes "CBlockLookup" and the symbol pickers' button,
    // once; the dialogs' buttons of those classes become previews.
    static void RegisterControlClass();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    XBlock* m_block = nullptr;
    XEntityLayer* m_layer = nullptr;
    int m_colorIndex = -1;
    bool m_drawn = true;
    XEntityExtents m_previewExtents;
    QImage m_icon;
    // The block drawn last, and the background and mark size it was drawn
    // with (the settings may change while the button is shown).
    QImage m_picture;
    std::uint32_t m_pictureBackground = 0;
    int m_pictureMarkerSize = 0;
    bool m_turnHalf = false;
    const CCode* m_code = nullptr;
};

// The symbol pickers' button: dragged onto another button of the picker, it
// moves its code there.
class CDragDropBlockLookup : public XDragDropButton<CBlockLookup> {
public:
    using XDragDropButton<CBlockLookup>::XDragDropButton;
    void SetDropHandler(std::function<void(int source, int target)> handler) override {
        m_onDropped = std::move(handler);
    }
};

// "Symboles": the document's blocks in a list, the selected one previewed;
// OK gives the selected name to the caller, Cancel leaves it.
class CLookupBlockDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 390;
    static constexpr int kList = 1169;
    static constexpr int kPreview = 3073;

    CLookupBlockDialog(CKestDoc& document, std::string& name, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    CBlockLookup* Preview() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChange();

    CKestDoc& m_document;
    std::string& m_strName;
};

// Dialog 390 over the parent with the current name; the name chosen, or ""
// on Cancel (the properties pane's block chooser).
std::string ChooseBlock(CKestDoc& document, const std::string& current, QWidget* parent);
// Dialog 390 over the parent on name: true on OK, name then the one chosen
// (the code dialogs' ">>" buttons).
bool LookupBlock(CKestDoc& document, std::string& name, QWidget* parent);
