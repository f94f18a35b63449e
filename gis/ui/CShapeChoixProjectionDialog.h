// The coordinate system named in the ".prj" file of a GIS export: one of
// the systems of the projections table, the conversion's own by default.
#pragma once

#include "ui/GDialog.h"

#include <string>

class QComboBox;

class CShapeChoixProjectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8596;
    static constexpr int kProjection = 3861;

    explicit CShapeChoixProjectionDialog(std::string& name, QWidget* parent = nullptr);
    QComboBox* Projections() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_strName;
};
