// The coded objects of the drawing as an observation reads them.
//
// Alignments, symbols and point objects are built by the codification, which
// stands above the field book; an observation keeps the nodes that sit on it
// in its code-vertex list and reads them, and their objects, through these
// two interfaces, which the codification's node and coded-object classes
// implement. The objects own their nodes and outlive the observation's
// references to them (a node takes itself off its observation when it goes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CShapeAttribute;
class CVisee;
class XViseeCodedObject;

// The values a code token gave a node, in metres for the distances.
struct XViseeCodeValues {
    std::int32_t liaison = -1;
    std::int32_t nbParam = 0;
    std::array<std::int32_t, 6> params{};
    double excVisee = 0.0; // across the sighting, positive to the left
    double ajoutDist = 0.0;
    double deltaZ = 0.0;
    double prolongement = 0.0;
    double excLigne = 0.0;
    double symetrie = 0.0;
    std::string commentaire;
};

class XViseeCodeNode {
public:
    // False for the other elements a code-vertex list may hold (they are
    // passed over, but still count as the element before the next node).
    virtual bool IsCodeVertex() const { return true; } // Default: the nodes the program files are vertices
    virtual XViseeCodedObject* GetOwnerObject() const = 0;
    // The node this one was coded against; none for the first of an object.
    virtual const XViseeCodeNode* GetPivotNode() const = 0;
    // The node that gives the orientation of a symbol or a construction.
    virtual const XViseeCodeNode* GetReferenceNode() const { return nullptr; }
    virtual CVisee* GetNodeVisee() const = 0;
    virtual XViseeCodeValues GetCodeValues() const = 0;
    // The observation is being destroyed: the node forgets it.
    virtual void ViseeDestroyed(const CVisee* visee) {}

protected:
    ~XViseeCodeNode() = default;
};

class XViseeCodedObject {
public:
    enum class Kind { Other, Alignement, Symbole, CodePoint };
    // What the code of the library says of the object; found false when the
    // library has no code of the object's name.
    struct CodeInfo {
        bool found = false;
        bool firstOption = false; // bit 0 of the option word
        int associatedCount = 0;
        std::string associatedName; // "Aucun" for none
    };

    virtual Kind GetCodedKind() const = 0;
    virtual std::string GetCodedName() const = 0;
    virtual CodeInfo GetCodeInfo() const = 0;
    // The nodes, first node first.
    virtual std::vector<const XViseeCodeNode*> GetCodeNodes() const = 0;
    // The attribute texts of the object's first generated drawing entity,
    // when that is a block reference; false otherwise.
    virtual bool GetFirstBlockAttributes(std::vector<std::string>& texts) const { return false; }
    // The linked shape's attribute record: its table name and attributes in
    // order; false when the object has no linked shape or no record.
    virtual bool GetShapeRecord(std::string& table, std::vector<const CShapeAttribute*>& attributes) const {
        return false;
    }
    // Removes one node of the object (and so its tie to the observation);
    // false when the object must then be regenerated to stand without it.
    virtual bool DeleteVertexNode(XViseeCodeNode* node) = 0;
    // Rebuilds the object's drawing from the codification.
    virtual void RegenerateFromLibrary(int mode) = 0;
    // Takes the object out of the drawing database and destroys it; its
    // nodes leave their observations as it goes.
    virtual void DeleteObject() = 0;

protected:
    ~XViseeCodedObject() = default;
};
