// The code pickers: grids of buttons, one per code passing the kind,
// category, theme and side filters (CDialogSelectCode for point, alignment
// and macro codes, CDialogSelectCodeBloc for symbols). A click gives the
// code's name; with Ctrl held, a menu removes the code or opens its
// editing dialog.
#pragma once

#include "codification/CCodePicker.h"
#include "ui/GDialog.h"

#include <memory>
#include <string>

class CKestDoc;

class CDialogSelectCode : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11350;
    static constexpr int kFirstButton = 3073, kCategories = 1173, kTheme = 4697, kInvisibles = 11078;
    static constexpr int kSideAll = 4494, kSideRight = 4495, kSideLeft = 4748;

    CDialogSelectCode(CKestDoc& document, int kind, std::string& name, QWidget* parent = nullptr);
    ~CDialogSelectCode() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    XCodePicker& Picker() { return *m_pPicker; }
    // A click on button n (1-based); with ctrl the code's menu.
    void ClickButton(int n, bool ctrl);

protected:
    CDialogSelectCode(CKestDoc& document, int kind, std::string& name, QWidget* parent, unsigned templateId,
                      bool symbols);
    bool OnInitDialog() override;
    virtual void ShowButtons();
    void FillCategories();

    CKestDoc& m_doc;
    std::string& m_strName;
    std::unique_ptr<XCodePicker> m_pPicker;
};

class CDialogSelectCodeBloc : public CDialogSelectCode {
public:
    static constexpr unsigned kTemplateId = 9235;
    static constexpr int kFilter = 3819, kFirstName = 3135, kStatus = 503;

    // kind 1 oriented, -1 point symbols, 0 all; the filter box is free to
    // change, or fixed to the kind with the invisible codes admitted.
    CDialogSelectCodeBloc(CKestDoc& document, int kind, std::string& name, QWidget* parent = nullptr,
                          bool filterFree = true);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // Button source dropped onto button target (control ids): the source's
    // code takes the target's place in the codification's order.
    void MoveCode(int source, int target);

protected:
    bool OnInitDialog() override;
    void ShowButtons() override;
    // A character typed under a punctual row opens the search by name on it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nKindAsked;
    bool m_bFilterFree;
};

// The pickers run modally; true with the chosen name.
bool RunCodePicker(CKestDoc& document, int kind, std::string& name, QWidget* parent);
bool RunSymbolPicker(CKestDoc& document, int kind, std::string& name, QWidget* parent);
