// "données shapefile": the surveyor fills the shape data of a coded object,
// field by field, with the on-screen keypad, the choice list of a choice
// field, or the calendar of a date. What it decides is CShapeDataEntry's;
// the window shows it and hands it every action.
#pragma once

#include "codification/CShapeDataEntry.h"
#include "ui/GModalDialog.h"

#include <QFont>

#include <memory>
#include <string>
#include <vector>

class XShape;

class CShapeDataDialog : public GModalDialog {
public:
    static constexpr int kTemplate = 852;
    static constexpr int kFields = 1173, kChoices = 2691, kEntry = 2815, kComment = 32925, kNext = 32923;
    static constexpr int kComputed = 918, kCalendar = 4592, kInvalidate = 4593, kTime = 4642;
    static constexpr int kLarger = 4528, kSmaller = 4532, kLabel = 11144;

    // The shape data has a record; the definitions are its code's field entries.
    CShapeDataDialog(XShape& shape, std::vector<std::string> definitions, QWidget* parent = nullptr);
    ~CShapeDataDialog() override;

    CShapeDataEntry& Entry() { return *m_pEntry; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list, the panel of the field shown and, with withEntry, the
    // entry's text and selection, all written without notifications.
    void Show(bool withEntry);
    void ShowKeyCaptions();
    void ApplyListFont();
    void ChooseComment();

    XShape& m_shape;
    std::unique_ptr<CShapeDataEntry> m_pEntry;
    QFont m_keyFont;
    QFont m_listFont;
};

// Installs the shape data entry of the coded objects.
void InstallShapeDataDialog();
