/*
 * Suggests grid and geoid files from the beginning of a projection name; an unknown name leaves
 * both outputs untouched.
 */
#include "view/ProjectionGridDefaults.h"

#include "settings/Texts.h"

namespace {

bool Begins(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool ProjectionGridDefaults(const std::string& projection, std::string& grid, std::string& geoid) {
    const std::string none = ::GetString(53237);
    if (Begins(projection, "NTF - Lambert")) {
        grid = "gr3df97a.mnt";
        // The longer prefix singles out zone IV, which shares its geoid with CC42; "NTF - Lambert
        // II étendu" does not match it and gets RAF18b.
        geoid = Begins(projection, "NTF - Lambert IV") ? "RAC09_BL.geo" : "RAF18b.geo";
    } else if (Begins(projection, "RGF93 - CC")) {
        grid = none;
        geoid = Begins(projection, "RGF93 - CC42") ? "RAC09_BL.geo" : "RAF18b.geo";
    } else if (Begins(projection, "RGNC") || Begins(projection, "GRS80")) {
        grid = none;
        geoid = "Ranc08_Circe.geo";
    } else {
        return false;
    }
    return true;
}
