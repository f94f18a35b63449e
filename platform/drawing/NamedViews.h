// The named views of a drawing: a view's centre and the field it shows,
// kept under a name in the drawing's view table (and with it in its file),
// and brought back on a view later.
#pragma once

#include "platform/drawing/Geometry.h"

#include <string>
#include <vector>

namespace platform::drawing {

class Database;
class GsView;

struct NamedView {
    std::string name;
    Point2d center{0, 0};
    double width = 0, height = 0;
};

// The named views of the drawing, in the order they were made.
std::vector<NamedView> NamedViews(Database& db);
// What the view shows now, under that name.
NamedView CaptureView(const GsView& view, const std::string& name);
// The views become the drawing's: a record whose name is not among them is
// erased, the others are changed or added. Names compare without regard to
// case. Throws DrawingError (InvalidInput) before anything changes for an
// empty or repeated name or a size that is not positive.
void SetNamedViews(Database& db, const std::vector<NamedView>& views);
// The view looks at the named view's centre with its field; its direction
// and its up vector stay.
void ShowNamedView(GsView& view, const NamedView& named);
// Whether a name can stand in the drawing files: not blank, and no control
// character nor any of <>/\":;?*|,=`.
bool IsValidViewName(const std::string& name);

} // namespace platform::drawing
