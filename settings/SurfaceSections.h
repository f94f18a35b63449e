// The last choices of the mesh and contour-line dialogs, shared by both:
// layers of the surface, of the contours and of the breaklines ("AUCUN" for
// none, "TOUS" for every layer), contours as 3D polylines, and the
// interpolation threshold.
#pragma once

#include <cstdint>
#include <string>

// Layers are cut to 19 characters; a text of 256 characters or more is not
// read and the default stands.
void ReadKeyMaillage(std::string& meshLayer, std::string& contourLayer, std::string& breaklineLayer,
                     std::int32_t& poly3d, double& threshold);
void WriteKeyMaillage(const std::string& meshLayer, const std::string& contourLayer,
                      const std::string& breaklineLayer, std::int32_t poly3d, double threshold);
