// What of the survey a plan written from the site holds, shared by the DXF
// and DGN writings of the drawing.
#pragma once

class XEntity;

// A sighting that a coded object holds is drawn in a plan by its code, with
// its point, name, altitude and code on the code's layers; its mirror only
// carries the marks that the screen shows at a fixed size (its cross, its
// labels, what is known of it), which a plan would hold twice, and on the
// mirror's layer "0".
bool IsDrawnByItsCode(const XEntity* entity);
