#include "geodesy/XCoord.h"

#include "geodesy/XGeoArchive.h"

void XCoord::Serialize(XGeoArchive& ar) {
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
