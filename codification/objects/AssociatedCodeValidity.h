// "Validité des codes associés" (dialog 9221) without a display: the rows the
// dialog lists for one node and what OK does with the rows left unselected.
#pragma once

#include <string>
#include <vector>

class CCodeVertex;

struct AssociatedCodeRow {
    std::string name;
    bool selected = false; // valid at the node
};

// The associated codes of the code of the node's object, in the code's
// order, each selected unless the node excludes it. Empty (the dialog does
// not open) for a node without object, or whose object's code is missing
// or has no associated code.
std::vector<AssociatedCodeRow> AssociatedCodeRows(const CCodeVertex& node);

// OK: the rows left unselected become the node's excluded associated codes;
// with "Généraliser à tous les noeuds de l'objet" every node of the object
// receives the same list.
void ApplyAssociatedCodeRows(CCodeVertex& node, const std::vector<AssociatedCodeRow>& rows, bool generalize);
