/*
 * Holds at most one point name per field work, keyed by its address, until it is taken or
 * forgotten.
 */
#include "fieldwork/FaceTwoPairing.h"

#include <map>

namespace {

// The interface thread's only, as the field work is.
std::map<const CFieldWork*, std::string>& Points() {
    static std::map<const CFieldWork*, std::string> points;
    return points;
}

} // namespace

void SetFaceTwoPoint(const CFieldWork& work, const std::string& point) {
    if (point.empty())
        Points().erase(&work);
    else
        Points()[&work] = point;
}

std::string TakeFaceTwoPoint(const CFieldWork& work) {
    const auto it = Points().find(&work);
    if (it == Points().end()) return {};
    // The name is moved out before the erase, which destroys the entry it lives in.
    std::string point = std::move(it->second);
    Points().erase(it);
    return point;
}

void ForgetFaceTwoPoint(const CFieldWork& work) {
    Points().erase(&work);
}
