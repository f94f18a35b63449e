// The point a change of face measures again, held for one field work from
// the face change until its next sighting: the face-two sighting takes the
// name of the point last sighted, so that both faces of the point pair
// (its collimation, the means the computations take).
#pragma once

#include <string>

class CFieldWork;

void SetFaceTwoPoint(const CFieldWork& work, const std::string& point);
// The point, cleared; empty when no face change is under way.
std::string TakeFaceTwoPoint(const CFieldWork& work);
void ForgetFaceTwoPoint(const CFieldWork& work);
