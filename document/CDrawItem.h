// The document's item of an embedded object, the content a CDrawOleObj
// shows.
//
// No program on this platform serves embedded objects: an item remembers its
// document and its drawing object, and creating it from a server always
// fails, so that every command that would embed an object takes its failure
// path.
#pragma once

#include <string>

class CKestDoc;
class CDrawOleObj;
struct XEntityExtents;

class CDrawItem {
public:
    CDrawItem(CKestDoc* document, CDrawOleObj* owner) : m_pDocument(document), m_pDrawObj(owner) {}

    // The object of a server (by its name); false: none can be made here.
    bool CreateFromServer(const std::string& server) { return false; }
    bool RefreshExtent() { return true; }

    CKestDoc* m_pDocument = nullptr;
    CDrawOleObj* m_pDrawObj = nullptr; // not owned; it points back at the item
};

// Embeds an object of a server in the drawing at that box: the entity and
// its item are made, the item is created from the server and, when that
// fails (always here), both go again and the user is told 1346. True when
// the object joined the document.
bool InsertEmbeddedObject(CKestDoc& document, const XEntityExtents& box, const std::string& server);
