// The associated codes of a code (8637): the list of their names, and the
// settings of the one selected, edited in place. Additions, deletions and
// assignments to other codes are immediate and survive Cancel; the fields
// of a description are read when another line is selected and on OK.
#pragma once

#include "ui/GDialog.h"

#include "codification/CAttributDefaultValue.h"

#include <functional>
#include <memory>
#include <vector>

class CCode;
class CCodeAssocieDesc;
class CKestDoc;

class CDialogCodesAssocies : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8637;
    enum Control : int {
        kList = 1173,
        kAdd = 4595,
        kDelete = 4596,
        kAssign = 11150,
        kValidity = 4715,
        kDx = 11291,
        kDy = 11003,
        kDz = 11005,
        kLayer = 1440,
        kColour = 1112,
        kSwatch = 4527,
        kAttributes = 11270,
        kLeader = 4978,
        kLabel = 11279,
    };
    static constexpr int kParamIds[6] = {4754, 4760, 4549, 4550, 11247, 4552};
    // The flag bits 0 to 8, in order.
    static constexpr int kFlagIds[9] = {4327, 2336, 4623, 4776, 4767, 4685, 4675, 3521, 4444};
    static constexpr int kFormulaButtons[4] = {4571, 11269, 11275, 11277};

    // What the dialog opens that lies elsewhere; tests answer for the user.
    struct Hooks {
        // Runs a sub-dialog modally.
        std::function<int(platform::Dialog&)> runDialog = [](platform::Dialog& dialog) {
            return dialog.DoModal();
        };
        // The codes chosen in the codification's code list; false on Cancel.
        // Default: none chosen (logged).
        std::function<bool(CKestDoc&, std::vector<CCode*>&, QWidget*)> chooseCodes;
        // The values and styles of the attribute defaults. Default: none.
        std::function<void(CAttributDefaultList&, QWidget*)> editAttributes;
    };
    static Hooks& InstalledHooks();

    CDialogCodesAssocies(CCode* code, QWidget* parent = nullptr);
    ~CDialogCodesAssocies() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void FillList();
    void OnSelectionChanged();
    virtual void OnChooseColor();
    void OnAdd();
    void OnDelete();
    void OnAssign();
    void OnAttributes();
    // The description the fields show: the blank one while no line is
    // selected.
    CCodeAssocieDesc* Bound() const { return m_pBound; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* Document() const;
    int Run(platform::Dialog& dialog) const;
    void Load(const CCodeAssocieDesc& desc);
    void Store(CCodeAssocieDesc& desc) const;
    void EnableRight(bool on);
    void UpdateForcedControls();
    void UpdateSwatch();
    void MarkModified(bool codification) const;

    CCode* m_pCode;
    std::unique_ptr<CCodeAssocieDesc> m_blank;
    CCodeAssocieDesc* m_pBound;
};
