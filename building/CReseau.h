// A constraint network of a floor-plan sketch: a name, its vertices and its
// constraints, solved into a drawing. The building-survey folder completes
// it; the survey document owns the networks and empties them, last first.
#pragma once

#include "platform/archive/Serializable.h"

#include <string>

class CReseau : public platform::Serializable {
    KST_DECLARE_SERIAL(CReseau)
public:
    CReseau() = default;
    explicit CReseau(std::string name) : m_strName(std::move(name)) {}
    CReseau(const CReseau&) = delete;
    CReseau& operator=(const CReseau&) = delete;

    // Takes the network's constraints and vertices out of the document and
    // deletes them; the network itself is deleted by its owner afterwards.
    virtual void RemoveConstraints() {}

    // The name, then the vertex and constraint lists. Their member classes
    // come with the sketch itself: a file whose lists hold members of classes
    // the archive does not know is refused until then; members of classes it
    // knows are left out, with a line in the log.
    void Serialize(platform::Archive& ar) override;

    std::string m_strName;
    bool m_bSolved = false;
};
