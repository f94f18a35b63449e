// The placement of a block reference as the entities of its block read it
// when the reference is exploded into world coordinates.
#pragma once

struct XInsertPlacement {
    double insertion[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
    double rotation = 0; // radians

    // Scale factors whose magnitude is below 0.00001 become 1.0, here too.
    void FixScales() {
        for (double& s : scale)
            if (s < 1e-5 && s > -1e-5) s = 1.0;
    }
};
