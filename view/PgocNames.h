// The small conversions the drawing view's commands share: the names of the
// PGOC export (projection code, object class, unique names) and the counter
// of entities per layer.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The PGOC code of a coordinate system: the four NTF Lambert zones and the
// RGF93 conic zones CC42 to CC50 have theirs; for any other name, ask runs
// (dialog 11310) until it gives a code that is not empty.
void PgocProjectionCode(std::string& code, const std::string& coordinateSystemName,
                        const std::function<std::string()>& ask);

// The object class of a layer name: the first known prefix the name begins
// with replaces it (true); "AFF_REF..." empties it (true); any other name
// stays as it is (false).
bool PgocObjectClass(std::string& layerName);

// The names given so far, each with the number of times it was given (a
// hash map: an export of 100,000 nodes stays linear).
using XUniqueNameRegister = std::unordered_map<std::string, int>;
// The name the export writes for name: itself at its first use, then
// "name-1", "name-2"...; the use is recorded in the register.
void MakeUniqueName(XUniqueNameRegister& names, std::string& result, const std::string& name);

// One more entity of layer: the first record of that layer counts it, or a
// new record with a count of 1 is appended.
template <class Record, class Layer> void CountByLayer(std::vector<Record>& counters, Layer* layer) {
    for (Record& record : counters)
        if (record.layer == layer) {
            ++record.count;
            return;
        }
    Record record{};
    record.layer = layer;
    record.count = 1;
    counters.push_back(record);
}
