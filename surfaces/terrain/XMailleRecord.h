// The MAILLE record of the cut-and-fill report: one face of the measured
// surface with its own share of the six results.
#pragma once

struct XMailleRecord {
    double XA = 0, YA = 0, ZA = 0;
    double XB = 0, YB = 0, ZB = 0;
    double XC = 0, YC = 0, ZC = 0;
    double VOLDEB = 0, VOLFREM = 0;
    double SURFDEB = 0, SURFREM = 0;
    double SURFHDEB = 0, SURFHREM = 0;
};
