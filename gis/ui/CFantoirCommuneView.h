// The grid of the street directory's communes; see CFantoirVoieView.
#pragma once

#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "grids/ui/KestAdoListeView.h"

class CFantoirCommuneView : public KestAdoListeView {
public:
    static constexpr int kViewKind = 500;
    explicit CFantoirCommuneView(QWidget* parent = nullptr);
    ~CFantoirCommuneView() override;
    std::string ViewClassName() const override { return "CFantoirCommuneView"; }
    // Adds no record and still returns true.
    bool AddRecord() override { return true; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Belongs to the view: the constructor opens it through OpenOwnRecordset, and the destructor
    // closes it if it is open at that time.
    CAdoFantoirCommuneSet m_set;
};
