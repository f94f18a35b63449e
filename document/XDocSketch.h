// The sketch networks of the survey document: the floor-plan networks in
// creation order, the current one, and the moves of their connected parts.
//
// The sketch tools and the network dialogs take this part of the document;
// what a network asks of the document stays CReseauDocument's.
#pragma once

#include "building/CReseau.h"
#include "document/XObArray.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CKestDoc;
class XEntity;

class XDocSketch {
public:
    virtual ~XDocSketch();

    // The position of a network in the document's array; -1 when it is not there.
    std::ptrdiff_t FindReseauIndex(const CReseau* network) const { return m_arrReseaux.IndexOf(network); }

    // Splits every network into its connected parts (appended to parts) and
    // gives, once each, the parts that hold a selected sketch entity.
    virtual void GatherSelectedNetworks(std::vector<std::unique_ptr<CReseau>>& parts,
                                        std::vector<CReseau*>& result) const = 0;

    // Moves the connected part that holds the entity into the target network
    // (asked of m_chooseReseau, from the entity's own network, without one);
    // the entity becomes the only one selected. False when nothing moved.
    virtual bool MoveSelectionToReseau(XEntity* entity, CReseau* target) = 0;
    std::function<CReseau*(CReseau* initial)> m_chooseReseau;

    XObArray<CReseau> m_arrReseaux;
    CReseau* m_pCurReseau = nullptr;
};

// The sketch networks of that document; null for null.
XDocSketch* SketchOf(CKestDoc* doc);
