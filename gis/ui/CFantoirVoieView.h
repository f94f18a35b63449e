// The grids of the street directory: its streets and its communes, each
// over a recordset of its own until a picker attaches it to the caller's.
// A double click does nothing, and the Insert key re-reads the recordset
// and comes back to the current record without adding one.
#pragma once

#include "gis/streets/CAdoFantoirVoieSet.h"
#include "grids/ui/KestAdoListeView.h"

class CFantoirVoieView : public KestAdoListeView {
public:
    static constexpr int kViewKind = 500;
    explicit CFantoirVoieView(QWidget* parent = nullptr);
    ~CFantoirVoieView() override;
    std::string ViewClassName() const override { return "CFantoirVoieView"; }
    bool AddRecord() override { return true; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CAdoFantoirVoieSet m_set;
};
