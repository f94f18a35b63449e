// A constraint network of a floor-plan sketch: constraints between vertices,
// solved into a drawing. The building-survey folder completes it; the survey
// document owns the networks and empties them, last first.
#pragma once

class CReseau {
public:
    CReseau() = default;
    virtual ~CReseau() = default;
    CReseau(const CReseau&) = delete;
    CReseau& operator=(const CReseau&) = delete;

    // Takes the network's constraints and vertices out of the document and
    // deletes them; the network itself is deleted by its owner afterwards.
    virtual void RemoveConstraints() {}
};
