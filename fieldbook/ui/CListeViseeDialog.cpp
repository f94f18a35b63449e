#include "fieldbook/ui/CListeViseeDialog.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/text/Text.h"

CListeViseeDialog::CListeViseeDialog(int* index, QWidget* parent, const CViseeDocument* document)
    : XPickListDialog(kTemplateId, index, parent),
      m_pDocument(document ? document : CViseeDocument::GetCurrent()) {}

std::string CListeViseeDialog::Line(const CVisee& visee) {
    return platform::text::Format("%s (%.3lf, %.3lf)", visee.m_strPoint.c_str(), visee.m_dXpt, visee.m_dYpt);
}

std::vector<std::string> CListeViseeDialog::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0, n = m_pDocument ? m_pDocument->GetViseeCount() : 0; i < n; ++i) {
        const CVisee* v = m_pDocument->GetViseeAt(i);
        lines.push_back(v ? Line(*v) : std::string());
    }
    return lines;
}
