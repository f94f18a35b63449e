// What a selection criterion asks of the drawing it selects in.
//
// The survey document stands above the building survey, so a criterion
// reaches the drawing through this interface, which the document side
// implements. The current one is installed at start-up; until then (and in a
// program without document) the drawing is empty.
#pragma once

#include <string_view>
#include <vector>

class XDico;
class XEntity;
class XEntityLayer;
class XEntityStyle;

class XCritereDocument {
public:
    virtual ~XCritereDocument() = default;
    // The drawing's entities in drawing order; coded objects as themselves.
    virtual void GetEntities(std::vector<XEntity*>& out) const = 0;
    // A layer by name, trailing blanks ignored; null when none.
    virtual XEntityLayer* FindLayer(std::string_view name) const = 0;
    // Binds the record STYLE to a text style, or to a style of default
    // values for null. Without a style record nothing is bound.
    virtual void BindStyleRecord(XDico& dico, const XEntityStyle* style) const {}

    // The drawing of the current survey document; never null.
    static const XCritereDocument& GetCurrent();
    static void SetCurrent(const XCritereDocument* document);
};
