// The contour-line command on a surface: the dialog with the mesh section's
// stored choices (the step starting at 1 m each time), the choices written
// back on OK, and the contours drawn on the chosen layer with the progress
// in the status bar.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class QWidget;
class XEntityLayer;
class XPolyline;

// -1 when nothing ran (no faces, Cancel), else what XPolyline::CreateContours
// returned. findLayer turns a name into the document's layer (null when
// none); place, when given, receives each contour instead of the document.
int GenerateCourbes(XPolyline& surface, QWidget* parent, const std::vector<std::string>& layers,
                    const std::function<XEntityLayer*(const std::string&)>& findLayer,
                    const std::function<void(std::unique_ptr<XPolyline>)>& place = {});

// The contour command of the document on one of its surfaces: the
// codification's layers offered, the contours put on the chosen layer, and
// the views told (hint 12).
int GenerateCourbes(CKestDoc& doc, XPolyline& surface, QWidget* parent);
