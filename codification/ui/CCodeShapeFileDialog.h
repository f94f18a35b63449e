// The GIS table of a code: its geometry type, the table and its field
// values, the centroid option and, for an alignment, which of its
// geometries is exported.
#pragma once

#include "ui/GDialog.h"

class CCode;
class QComboBox;
class QListWidget;

class CCodeShapeFileDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 856;
    static constexpr unsigned kAlignmentTemplate = 8632;
    enum Control : int { kType = 4365, kCentre = 4778, kTable = 4394, kEditRecord = 4384, kExport = 1130 };

    CCodeShapeFileDialog(unsigned templateId, QWidget* parent, CCode* code);
    ~CCodeShapeFileDialog() override;

    void OnTypeChanged();
    void OnEditRecord();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void MarkModified() const;

    QComboBox* m_pType = nullptr;
    QListWidget* m_pExport = nullptr;
    CCode* m_pCode;
};
