// The coded object that an open code builds from coded points: its code
// name, the name that tells objects of one code apart, and its nodes.
//
// This is the part the open codes use; the coded-object subsystem gives it
// its graphics, regeneration and archive form. The object owns its nodes.
#pragma once

#include "entities/XEntity.h"

#include <memory>
#include <string>
#include <vector>

class CCodeVertex;

class XCode : public XEntity {
public:
    XCode();
    explicit XCode(std::string codeName);
    ~XCode() override;

    // Run when the object's open code is closed, after the pending text was
    // emptied: the object is complete.
    virtual void OnCodeClosed() {}
    bool IsCodeObject() const override { return true; }

    std::string m_strCodeName;
    std::string m_strObjectName;
    // The text the object is waiting to place (a label text entered before
    // its last node).
    std::string m_strPendingText;
    std::vector<std::unique_ptr<CCodeVertex>> m_vertices;
};
