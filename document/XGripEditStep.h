// The undo step of a grip dragged in a drawing view, when the site holds
// what the grip moves.
#pragma once

#include "document/XUndoRecording.h"

#include <optional>
#include <vector>

class CKestDoc;
class XEntity;

// A member of the sketch's networks is held by its network by address, so
// the network's whole state is kept; any other entity of the site is kept
// as itself. An object of the drawing alone has neither: each view keeps
// it in its own way (OfTheSite false).
class XGripEditStep {
public:
    XGripEditStep(CKestDoc* doc, XEntity* owner) {
        if (!doc || !owner) return;
        if (CReseau* network = XNetworkEditStep::NetworkOf(*owner))
            m_network.emplace(*doc, *network);
        else
            m_entity.emplace(*doc, std::vector<XEntity*>{owner});
    }
    bool OfTheSite() const { return m_network || m_entity; }
    void Commit() {
        if (m_network)
            m_network->Commit();
        else if (m_entity)
            m_entity->Commit();
    }

private:
    std::optional<XNetworkEditStep> m_network;
    std::optional<XEntityEditStep> m_entity;
};
