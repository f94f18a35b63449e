// Georeferencing a base map drawn in local coordinates: which observations
// can serve as common points, moving the drawing by the inverse of a fitted
// plane similarity, and the homologous points that show the residuals.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CAssociationEllipseProjection;
class CHelmert;
class CVisee;

namespace platform::drawing {
class DgnDatabase;
}

// Known in plane coordinates and measured by GNSS (latitude and longitude
// both non-zero).
bool EstViseeGeoreferencable(const CVisee& visee);

// The fit started again from the selected observations, in their order:
// each GNSS position projected by the system with its pole-tilt correction
// is the source, its drawing position the target. With `scale` the fit
// takes a scale factor, else rotation and translation only. False when a
// position does not convert or the fit fails.
bool CalculerHelmertGeoreferencement(CHelmert& helmert, CAssociationEllipseProjection& system,
                                     const std::vector<CVisee*>& visees, bool scale);

// Every graphics element of the first model goes through the similarity's
// inverse (drawing to projected coordinates), Z unchanged. False, with
// nothing changed, when the fit is degenerate or there is no model.
bool AppliquerHelmertAuDessin(platform::drawing::DgnDatabase& db, const CHelmert& helmert);

// For common point i (from 1): "LB%03d" at its projected GNSS position with
// the reference code, and "PC%03d" at its drawing position taken through
// the inverse similarity with the transformed code; both known in plane.
std::vector<std::unique_ptr<CVisee>> CreerPointsHomologues(const CHelmert& helmert,
                                                          const std::string& codeCalage,
                                                          const std::string& codeTransforme);
