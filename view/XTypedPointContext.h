// What a typed point is read against in a site: the last point, the site's
// angle unit and its field-book points by name.
#pragma once

#include "platform/drawing/TypedPoint.h"

class CKestDoc;

platform::drawing::TypedPointContext SiteTypedPointContext(const platform::drawing::Point3d& last, CKestDoc* doc);
