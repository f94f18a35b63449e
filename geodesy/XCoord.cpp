/*
 * Stores the triple as three doubles; reading must keep the order x, y, z of writing.
 */
#include "geodesy/XCoord.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(XCoord, "XCoord", 1)

void XCoord::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteF64(x);
        ar.WriteF64(y);
        ar.WriteF64(z);
    } else {
        x = ar.ReadF64();
        y = ar.ReadF64();
        z = ar.ReadF64();
    }
}
