// The code table's dialogs that edit one thing for the selected codes: a
// code's new name, an associated code to give or take, a block of
// attributes to give or take.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CCodeAssocieDesc;
class CKestDoc;

// Where and how the icons of the block codes are drawn: three pairs of
// choices, each kept as bits of a word as the dialog kit keeps them.
class CCreationIconeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11340;
    enum Control : int {
        kLibraryFolder = 3898,
        kGeneralFolder = 4448,
        kPalette = 4450,
        kLarge = 4742,
        kSelected = 4451,
        kAll = 4741,
    };
    explicit CCreationIconeDialog(QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    std::int16_t m_nFolder = 1; // bit 0: the codification's folder
    std::int16_t m_nType = 2;   // bit 1: palette icons, bit 2: 115 x 95
    std::int16_t m_nScope = 1;  // bit 0: the selected codes only

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// The new name of a code: an existing name (exact case) or one that cannot
// name a code is refused and the dialog stays open.
class CCodificationRenommeCode : public GDialog {
public:
    static constexpr unsigned kTemplateId = 34894;
    enum Control : int { kOldName = 11286, kNewName = 58815 };
    CCodificationRenommeCode(CKestDoc& doc, std::string oldName, QWidget* parent = nullptr);

    std::string m_strOld;
    std::string m_strNew;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
};

// One associated code. OK and "Désassocier...." (result kUnlink) both need
// a code; the layer and colour edits are live only while they are forced.
class CDialogSelectCodeAssocie : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8599;
    static constexpr int kUnlink = 4694;
    enum Control : int {
        kCode = 4693,
        kValidity = 4715,
        kDx = 11291,
        kDy = 11003,
        kDz = 11005,
        kForceLayer = 4685,
        kForceColour = 4675,
        kLayer = 1440,
        kColour = 1112,
        kSwatch = 4527,
        kAttributes = 11270,
    };
    static constexpr int kParamIds[6] = {4754, 4760, 4549, 4550, 11247, 4552};
    static constexpr int kFlagIds[7] = {4327, 2336, 4623, 4776, 4767, 4685, 4675};

    CDialogSelectCodeAssocie(CKestDoc& doc, CCodeAssocieDesc& desc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void UpdateForcedControls();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool CheckName();
    void UpdateSwatch();

    CKestDoc& m_doc;
    CCodeAssocieDesc& m_desc;
    std::int32_t m_nFlags = 0;
    std::int32_t m_nColour = -1;
    std::int32_t m_nParams[6] = {};
};

// A block of attributes and its two options; an empty choice takes it away.
class CAffecterBlockAttributDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8581;
    enum Control : int { kBlock = 2502, kVisee = 4483, kParallel = 11228 };
    CAffecterBlockAttributDialog(CKestDoc& doc, QWidget* parent = nullptr);

    std::string m_strBlock;
    std::int32_t m_nVisee = 0;
    std::int32_t m_nParallel = 1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
};
