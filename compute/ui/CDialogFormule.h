// The two dialogs tied to no computation type: the choice of a new
// computation's type (with its picture and help text), and the generic
// formula dialog, which edits any computation as raw data and opens the
// type's own dialog from "&Assist".
#pragma once

#include "compute/ui/CCalculDialog.h"

#include <cstdint>

class CDialogChoixCalcul : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 8606;
    // type: the caller's type, shown first and receiving the choice.
    CDialogChoixCalcul(CKestDoc& doc, std::int16_t& type, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSelChangeType();
    std::int16_t& m_nType;
};

class CDialogFormule : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 320;
    CDialogFormule(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void UpdateVisibility();
    int CurrentType() const { return m_nType; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadFields();
    void OnAssist();
    std::int16_t m_nType;
};
