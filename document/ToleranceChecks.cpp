/*
 * Compares measured differences with the tolerances: each check takes the absolute difference and
 * returns 1 when it is within the limit, the limit itself included. Beyond it the result is 0, and
 * the user is told only when show is set.
 */
#include "document/ToleranceChecks.h"

#include "document/DocumentMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>

namespace {

int Report(bool show, unsigned id, double first, double second) {
    using platform::text::FromDouble;
    if (show)
        kst::document::TellUser(
            kst::document::FillText(GetString(id), {FromDouble(first, 6), FromDouble(second, 6)}));
    return 0;
}

} // namespace

int CheckLongueur(const XTolerance& tolerance, double difference, double distance, bool show) {
    // The limit grows with the square root of the distance: L1 = 0.02, L2 = 0.001 and a distance
    // of 100 give 0.03.
    double limit = tolerance.L1 + tolerance.L2 * std::sqrt(distance);
    double d = std::fabs(difference);
    return d > limit ? Report(show, 54131, limit, d) : 1;
}

int CheckHauteur(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(difference);
    return d > tolerance.Hauteur ? Report(show, 54132, d, tolerance.Hauteur) : 1;
}

int CheckCoord(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(difference);
    return d > tolerance.Coord ? Report(show, 54133, d, tolerance.Coord) : 1;
}

double FoldAngleDifference(double difference) {
    // A difference of a whole number of turns is no difference; std::fmod
    // does in one step what repeated subtraction would do for a huge value.
    if (difference > 400 || difference < 0) difference = std::fmod(difference, 400.0);
    // std::fmod keeps the sign, so a negative remainder is brought up by a turn: -250 becomes 150.
    if (difference < 0) difference += 400;
    // The result lies above -200 and up to 200: 799 is reduced to 399, then to -1.
    if (difference > 200) difference -= 400;
    return difference;
}

int CheckAngle(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(FoldAngleDifference(difference));
    return d > tolerance.Angle ? Report(show, 54134, d, tolerance.Angle) : 1;
}
