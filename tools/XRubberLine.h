// The rubber line of a tool that draws from a point to the cursor: the
// device box that a change of it repaints, and the line painted over the
// view's picture.
#pragma once

class QPainter;
class XCadView;

// Inverting: white inverting what lies under it, seen on any background.
enum class RubberInk { Inverting, Black };

void InvalidateRubberLine(XCadView& view, const double a[3], const double b[3]);
void PaintRubberLine(QPainter& painter, XCadView& view, const double a[3], const double b[3],
                     RubberInk ink = RubberInk::Inverting);
