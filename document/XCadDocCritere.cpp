/*
 * Answers the criteria's queries through Document(), where a document given at construction wins
 * over the current one. With neither, the entity list comes back empty and a layer look-up gives
 * null.
 */
#include "document/XCadDocCritere.h"

#include "document/XCadDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "settings/XDico.h"

// The cast gives null when the current document is of another type.
const XCadDoc* XCadDocCritere::Document() const {
    return m_pDoc ? m_pDoc : dynamic_cast<const XCadDoc*>(XEntityDocument::GetCurrent());
}

void XCadDocCritere::GetEntities(std::vector<XEntity*>& out) const {
    out.clear();
    if (const XCadDoc* doc = Document()) out = doc->GetEntityList().Items();
}

XEntityLayer* XCadDocCritere::FindLayer(std::string_view name) const {
    const XCadDoc* doc = Document();
    return doc ? doc->FindLayer(name) : nullptr;
}

void XCadDocCritere::BindStyleRecord(XDico& dico, const XEntityStyle* style) const {
    // A style of default values stands for the texts of other kinds.
    static XStyle empty("");
    auto* own = const_cast<XStyle*>(dynamic_cast<const XStyle*>(style));
    dico.SetCategory("STYLE", own ? own : &empty);
}

void XCadDocCritere::InstallCurrent() {
    // Static, so the registered pointer stays valid after this call.
    static const XCadDocCritere current;
    XCritereDocument::SetCurrent(&current);
}
