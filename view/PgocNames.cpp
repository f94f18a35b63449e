/*
 * Converts names for the PGOC export: a coordinate system to its projection code, a code name to
 * its object class, repeated names to numbered ones. Each function answers through a reference
 * argument. The register of used names belongs to the caller, so its lifetime sets how far names
 * are told apart.
 */
#include "view/PgocNames.h"

#include <cstdio>

void PgocProjectionCode(std::string& code, const std::string& coordinateSystemName,
                        const std::function<std::string()>& ask) {
    static const std::pair<const char*, const char*> kLambert[] = {{"NTF - Lambert I", "LZ1"},
                                                                   {"NTF - Lambert II", "LZ2"},
                                                                   {"NTF - Lambert III", "LZ3"},
                                                                   {"NTF - Lambert IV", "LZ4"}};
    for (const auto& [name, lz] : kLambert)
        if (coordinateSystemName == name) {
            code = lz;
            return;
        }
    // The whole name must match: "RGF93 - CC47" gives "CC47", while the same name with more text
    // behind it finds no code.
    for (int zone = 42; zone <= 50; ++zone)
        if (coordinateSystemName == "RGF93 - CC" + std::to_string(zone)) {
            code = "CC" + std::to_string(zone);
            return;
        }
    // The export cannot go on without a projection: the dialog comes back
    // after each Cancel.
    code.clear();
    if (!ask) return;
    while (code.empty())
        code = ask();
}

bool PgocObjectClass(std::string& layerName) {
    static const char* const kPrefixes[] = {"C_HTA",   "AB_HTA",  "C_BT",    "AB_BT",   "C_BRCHT", "AB_BRCHT",
                                            "C_RAS",   "PM_FOUR", "PM_DIV",  "AR_EP",   "AR_VDC",  "AR_TLR",
                                            "AR_TLC",  "AFF_BST", "AFF_POT", "AFF_POS", "AFF_CE",  "AFF_CRBT",
                                            "AFF_ARM", "ACC_BJ",  "ACC_BDG", "ACC_BDD", "ACC_BP"};
    // No listed prefix begins another, so their order has no effect; a shorter one added later
    // must come after the longer ones it begins.
    for (const char* prefix : kPrefixes)
        if (layerName.rfind(prefix, 0) == 0) {
            layerName = prefix;
            return true;
        }
    if (layerName.rfind("AFF_REF", 0) == 0) {
        layerName.clear();
        return true;
    }
    return false;
}

void MakeUniqueName(XUniqueNameRegister& names, std::string& result, const std::string& name) {
    // The lookup inserts an unseen name with a count of 0, which marks its first use.
    int& uses = names[name];
    result = uses == 0 ? name : name + "-" + std::to_string(uses);
    ++uses;
}
