// The drawing of the current survey document as selection criteria see it:
// its entity list, its layers by name and its text styles for the record
// STYLE. The application installs one at start-up; it looks the current
// document up at every call, so it never outlives a document.
#pragma once

#include "building/quantities/XCritereDocument.h"

class XCadDoc;

class XCadDocCritere : public XCritereDocument {
public:
    // With no document given, the current one.
    explicit XCadDocCritere(const XCadDoc* document = nullptr) : m_pDoc(document) {}

    void GetEntities(std::vector<XEntity*>& out) const override;
    XEntityLayer* FindLayer(std::string_view name) const override;
    void BindStyleRecord(XDico& dico, const XEntityStyle* style) const override;

    // Makes an instance over the current document the criteria's drawing.
    static void InstallCurrent();

private:
    const XCadDoc* Document() const;
    const XCadDoc* m_pDoc;
};
