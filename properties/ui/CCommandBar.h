// The palette panes: "Objets", the object palette of the codification, and
// "Pile", the stack of the codes open in the document. Each shows the rows
// of one page as a grid of icons, with a page button on top.
#pragma once

#include "properties/palette/CPaletteActions.h"

#include "tools/XCodePalette.h"
#include "ui/GModalDialog.h"

#include <QListWidget>
#include <QWidget>

class QPushButton;

class CCmdListBox : public QListWidget, public XCodePalette {
public:
    explicit CCmdListBox(QWidget* parent = nullptr);

    CPaletteModel& Model() { return m_model; }
    // The document whose codification the palette belongs to, and what a
    // click drives (the drawing view's side); neither owned.
    void SetDocument(const CKestDoc* document) { m_pDocument = document; }
    const CKestDoc* Document() const { return m_pDocument; }
    void SetTarget(XPaletteTarget* target) { m_pTarget = target; }
    XPaletteTarget* Target() const { return m_pTarget; }

    // Stores the mode. Without a target only the editing mode goes on (load
    // and refill); with a drawing viewer any mode but the stack becomes the
    // palette mode, loaded and refilled; another view hides the pane and
    // refills without loading.
    void SetPaletteMode(int mode);
    // A drawing view's first update: the view becomes the target and a
    // drawing viewer's palette is loaded (it is refilled when the view shows
    // its selection); another view hides the pane. In editing mode only the
    // palette is loaded, and the view is not kept.
    void AttachView(XPaletteTarget* target, bool drawingViewer);
    // A view showing its selection becomes the target. None empties the
    // palette and hides the ribbon's context categories; a view that is not
    // a drawing viewer hides the pane; a drawing viewer outside the stack
    // goes back to the palette mode, except in field work (orientation or
    // stake-out while the main link runs), when nothing changes.
    void SetTargetView(XPaletteTarget* target, bool drawingViewer, bool fieldWork);
    // Set by the frame: hides the list's pane ("Objets"), hides the ribbon's
    // context categories.
    std::function<void()> m_hidePane;
    std::function<void()> m_hideContextCategories;
    void LoadPalette();
    // Rebuilds the rows, icons and labels from the current page.
    void Refill();
    // An empty face changes nothing.
    void SetItemFont(const std::string& face, int height, bool bold);
    // Writes the palette file; a failure says so and keeps the pages.
    bool SavePaletteFile();
    // XCodePalette: the code's item goes to the current page (the first
    // when the kept index is out of range, a new one without pages).
    bool IsPaletteShown() const override {
        return isVisible() && m_model.m_nDisplayMode == CPaletteModel::kPaletteMode;
    }
    void AddCodeItem(const std::string& code) override;
    // The row of a list item (null for none).
    const CCmdMenuItem* RowAt(int index);
    // The tooltip of the row under a point of the list's viewport, tabs
    // shown as four spaces; empty off a row or with tooltips turned off.
    std::string ToolTipAt(const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The tooltip of the hovered row, asked when the tooltip is due.
    bool viewportEvent(QEvent* event) override;
    // The second click of a double click is swallowed: a double click acts once.
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    // Keeps the view as target; true for a drawing viewer, another view
    // hides the pane.
    bool KeepTarget(XPaletteTarget* target, bool drawingViewer);

    CPaletteModel m_model;
    const CKestDoc* m_pDocument = nullptr;
    XPaletteTarget* m_pTarget = nullptr;
    bool m_bDrawingTarget = false;
};

class CCommandBar : public QWidget {
public:
    static constexpr int kPageButton = 34436;
    explicit CCommandBar(QWidget* parent = nullptr);

    CCmdListBox* List() const { return m_pList; }
    QPushButton* PageButton() const { return m_pButton; }
    // The stack: the font of the palette file and the open codes, refilled.
    void LoadPaletteIni();
    void AdjustLayout();
    void OnPageButton();
    // The current page changed: it is stored in the options, then the views
    // are told (hint 42) through m_pageChanged, or the pane refills itself.
    void PageChanged();
    std::function<void(int page)> m_pageChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCmdListBox* m_pList;
    QPushButton* m_pButton;
};

// "Choix d'une palette": the pages of a pane's palette; choosing one makes it
// the current page and closes the dialog as with OK.
class CListePaletteDialog : public GModalDialog {
public:
    static constexpr int kTemplate = 8511;
    static constexpr int kList = 1173;
    explicit CListePaletteDialog(CCommandBar& bar, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    CCommandBar& m_bar;
};
