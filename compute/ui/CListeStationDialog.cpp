#include "compute/ui/CListeStationDialog.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "platform/text/Text.h"

CListeStationDialog::CListeStationDialog(int* index, QWidget* parent, const CStationDocument* document)
    : XPickListDialog(kTemplateId, index, parent),
      m_pDocument(document ? document : dynamic_cast<const CStationDocument*>(CViseeDocument::GetCurrent())) {
}

std::string CListeStationDialog::Line(const CStationVavo& station) {
    return platform::text::Format("%s (%.3lf, %.3lf)", station.m_strNumSt.c_str(), station.m_dXst,
                                  station.m_dYst);
}

std::vector<std::string> CListeStationDialog::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0, n = m_pDocument ? m_pDocument->GetStationCount() : 0; i < n; ++i) {
        const CStationVavo* s = m_pDocument->GetStationAt(i);
        lines.push_back(s ? Line(*s) : std::string());
    }
    return lines;
}
