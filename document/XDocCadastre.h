// The cadastre of the survey document: its contours and cadastral
// modification documents, which the entity list owns.
#pragma once

#include "gis/cadastre/XCadastreDocument.h"

#include <vector>

class XDocCadastre : public XCadastreDocument {
public:
    ~XDocCadastre() override;

    const std::vector<CContour*>& GetContours() const override { return m_arrContours; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return m_arrDmpc; }
    using XCadastreDocument::FindContour;

    // The drawing's contours and cadastral modification documents, in
    // creation order; the entity list owns them.
    std::vector<CContour*> m_arrContours;
    std::vector<XDMPC*> m_arrDmpc;
};
