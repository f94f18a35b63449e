// Blocks, hatching and ticks repeated along an alignment's offsets.
#include "codification/CCode.h"

#include "surfaces/entities/XPolyline.h"

int CDeport::GenerateRepeated(XPolyline&, CCode&, double&, int, XEntity*, XEntityLayer*) {
    return 1;
}
