// The formulas evaluated along a coded alignment's polyline read the node
// ("CVERTEX") and the observation ("VISEE") of the vertex they are at. The
// polylines live below the codification and reach the nodes only through
// the binder installed here at start-up.
#pragma once

// Installs the binder into the polylines; the one before is replaced.
void InstallCodeVertexFormulaBinder();
