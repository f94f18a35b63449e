// The rubber line of a tool that draws from a point to the cursor: the
// device box that a change of it repaints, and the line painted over the
// view's picture.
#pragma once

class QPainter;
class XCadView;

void InvalidateRubberLine(XCadView& view, const double a[3], const double b[3]);
void PaintRubberLine(QPainter& painter, XCadView& view, const double a[3], const double b[3]);
