// The coded object that an open code builds from coded points: its code
// name, the name that tells objects of one code apart, and its nodes.
//
// This is the part the open codes use; the coded-object subsystem gives it
// its graphics, regeneration and archive form. The object owns its nodes.
#pragma once

#include "entities/XEntity.h"
#include "fieldbook/XViseeCodeNode.h"

#include <memory>
#include <string>
#include <vector>

class CCodeVertex;

class XCode : public XEntity, public XViseeCodedObject {
public:
    XCode();
    explicit XCode(std::string codeName);
    ~XCode() override;

    // Run when the object's open code is closed, after the pending text was
    // emptied: the object is complete.
    virtual void OnCodeClosed() {}
    bool IsCodeObject() const override { return true; }

    // XViseeCodedObject: the kinds of coded object override the kind.
    Kind GetCodedKind() const override { return Kind::Other; }
    std::string GetCodedName() const override { return m_strCodeName; }
    // From the code of that name in the document's codification.
    CodeInfo GetCodeInfo() const override;
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override;
    // Drops the node (and so its tie to the observation); false when it is
    // not one of the object's.
    bool DeleteVertexNode(XViseeCodeNode* node) override;
    // The kinds of coded object build their graphics here.
    void RegenerateFromLibrary(int mode) override {}
    // Out of the drawing database, then destroyed (the document's entity list
    // lets it go as it is destroyed).
    void DeleteObject() override;

    std::string m_strCodeName;
    std::string m_strObjectName;
    // The text the object is waiting to place (a label text entered before
    // its last node).
    std::string m_strPendingText;
    std::vector<std::unique_ptr<CCodeVertex>> m_vertices;
};
