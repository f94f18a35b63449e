// What the drawing view's overlay asks of a stake-out record: the way its
// defining segment runs and the segment itself, drawn over the drawing.
#pragma once

namespace platform::drawing {
class Drawer;
}
class CibleImplantation;

// The plan unit vector from the record's first point to its second (z 0);
// zero when they meet.
void GetCibleDirection(const CibleImplantation& r, double direction[3]);
// The record's own geometry: its defining segment, in the drawer's colour.
void DrawCibleImplantation(const CibleImplantation& r, platform::drawing::Drawer& drawer);
