/*
 * Snaps a view centre to its sheet: (300, 250) gives (280, 300).
 */
#include "checker/lorvex/CadreCase.h"

#include <cmath>

platform::drawing::Point3d PointInsertionCase(const platform::drawing::Point3d& centre) {
    return {140.0 * std::trunc(centre.x() / 140.0), 100.0 * (1.0 - std::trunc(centre.y() / -100.0)), 0.0};
}
