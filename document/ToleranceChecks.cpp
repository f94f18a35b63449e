#include "document/ToleranceChecks.h"

#include "document/XAppServices.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr unsigned int kIconInformation = 64;

// The message texts come from the string table, which a translation may
// replace: only their "%lf" markers are filled, so a stray marker in a
// translated text cannot read arguments that are not there.
std::string FillNumbers(const std::string& text, std::initializer_list<double> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "%lf") == 0 && value != values.end()) {
            out += platform::text::FromDouble(*value++, 6);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

int Report(bool show, unsigned id, std::initializer_list<double> values) {
    if (show) {
        std::string message = FillNumbers(GetString(id), values);
        if (XAppServices* app = GetAppServices())
            app->ShowMessage(message, kIconInformation);
        else
            std::fprintf(stderr, "kestrane: %s\n", message.c_str());
    }
    return 0;
}

} // namespace

int CheckLongueur(const XTolerance& tolerance, double difference, double distance, bool show) {
    double limit = tolerance.L1 + tolerance.L2 * std::sqrt(distance);
    double d = std::fabs(difference);
    return d > limit ? Report(show, 54131, {limit, d}) : 1;
}

int CheckHauteur(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(difference);
    return d > tolerance.Hauteur ? Report(show, 54132, {d, tolerance.Hauteur}) : 1;
}

int CheckCoord(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(difference);
    return d > tolerance.Coord ? Report(show, 54133, {d, tolerance.Coord}) : 1;
}

double FoldAngleDifference(double difference) {
    // A difference of a whole number of turns is no difference; std::fmod
    // does in one step what repeated subtraction would do for a huge value.
    if (difference > 400 || difference < 0) difference = std::fmod(difference, 400.0);
    if (difference < 0) difference += 400;
    if (difference > 200) difference -= 400;
    return difference;
}

int CheckAngle(const XTolerance& tolerance, double difference, bool show) {
    double d = std::fabs(FoldAngleDifference(difference));
    return d > tolerance.Angle ? Report(show, 54134, {d, tolerance.Angle}) : 1;
}
