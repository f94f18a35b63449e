// The four checks of a measured difference against the document's tolerance
// set: length, height, coordinates and angle. Each answers 1 within the
// tolerance and 0 outside; a difference equal to the limit is within. With
// show set, an outside result is first told to the user (information box).
#pragma once

#include "document/XTolerance.h"

// Limit L1 + L2 * sqrt(distance).
int CheckLongueur(const XTolerance& tolerance, double difference, double distance, bool show);
int CheckHauteur(const XTolerance& tolerance, double difference, bool show);
int CheckCoord(const XTolerance& tolerance, double difference, bool show);
// The difference (grads) is first folded into -200 ... 200.
int CheckAngle(const XTolerance& tolerance, double difference, bool show);

// The fold of an angle difference in grads into -200 ... 200.
double FoldAngleDifference(double difference);
