// What the vertex tool does to a vertex of a floor-plan network, without a
// view: the drop of a dragged vertex and the "Sommet connu" toggle.
#pragma once

class XSommetReseau;

namespace sketch {

// Moves the vertex to the dropped point. A free point linked to it follows;
// any other observation lets go, and an unlinked vertex takes the first
// observation within 1e-5 of its new place. A known vertex without
// observation, or an intermediate one, refuses with an information box and
// stays: false.
bool DropSommet(XSommetReseau& vertex, const double point[2]);

// Toggles the fixed flag, and the linked observation's known-point bit with it.
void ToggleSommetConnu(XSommetReseau& vertex);

// Whether the menu offers "&Sommet connu": not for a vertex whose
// observation was measured (it cannot follow the vertex).
bool CanToggleSommetConnu(const XSommetReseau& vertex);

} // namespace sketch
