// The last choices of the drawing-generation dialogs of the terrain: the
// coordinate grid, the interpolation of points along a line, the mesh and
// contour-line dialogs (which share one section: layers of the surface, of
// the contours and of the breaklines, "AUCUN" for none, "TOUS" for every
// layer, contours as 3D polylines, and the interpolation threshold), and the
// slope options of the stake-out offset bar.
#pragma once

#include <cstdint>
#include <string>

// Layers and styles are cut to 19 characters; a text of 256 characters or
// more is not read and the default stands.

// Step and cross width in paper millimetres, coordinate style and size, layer,
// coordinates written inside the frame.
void ReadKeyCarroyage(double& step, double& crossWidth, std::string& style, double& size, std::string& layer,
                      std::int32_t& inside);
void WriteKeyCarroyage(double step, double crossWidth, const std::string& style, double size,
                       const std::string& layer, std::int32_t inside);

// Points interpolated from base every step metres; the polyline and 3D
// switches are written as "1" or "0".
void ReadKeyInterpolation(std::string& altitudeStyle, std::string& pointLayer, std::string& altitudeLayer,
                          std::int32_t& points3d, std::int32_t& polyline, double& criterion,
                          std::int32_t& count, double& base, double& step);
void WriteKeyInterpolation(const std::string& altitudeStyle, const std::string& pointLayer,
                           const std::string& altitudeLayer, std::int32_t points3d, std::int32_t polyline,
                           double criterion, std::int32_t count, double base, double step);

void ReadKeyMaillage(std::string& meshLayer, std::string& contourLayer, std::string& breaklineLayer,
                     std::int32_t& poly3d, double& threshold);
void WriteKeyMaillage(const std::string& meshLayer, const std::string& contourLayer,
                      const std::string& breaklineLayer, std::int32_t poly3d, double threshold);

// Read each time the offset bar is bound to a stake-out; nothing in the
// program writes it but its own writer.
void ReadKeyPente(std::int32_t& offset, std::int32_t& entry);
void WriteKeyPente(std::int32_t offset, std::int32_t entry);
