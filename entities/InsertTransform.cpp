#include "entities/InsertTransform.h"

#include <algorithm>
#include <cmath>

InsertTransform& InsertTransform::Current() {
    // A thread's own: the bands of a picture place their references at once.
    thread_local InsertTransform current;
    return current;
}

void ApplyInsertTransform(double p[3]) {
    const InsertTransform& t = InsertTransform::Current();
    // The members of one reference all turn by the same angle: its cosine
    // and sine are worked out once, not at each point.
    thread_local struct { double rotation = 0, c = 1, s = 0; } turn;
    if (t.rotation != 0.0 && turn.rotation != t.rotation)
        turn = {t.rotation, std::cos(t.rotation), std::sin(t.rotation)};
    PlaceByInsert(t, turn.c, turn.s, p);
}

void ApplyInsertTransformToBox(double box[4]) {
    double corners[4][3] = {
        {box[0], box[1], 0}, {box[2], box[1], 0}, {box[2], box[3], 0}, {box[0], box[3], 0}};
    for (auto& c : corners)
        ApplyInsertTransform(c);
    box[0] = box[2] = corners[0][0];
    box[1] = box[3] = corners[0][1];
    for (const auto& c : corners) {
        box[0] = std::min(box[0], c[0]);
        box[1] = std::min(box[1], c[1]);
        box[2] = std::max(box[2], c[0]);
        box[3] = std::max(box[3], c[1]);
    }
}

void AddInsertRotation(double& angle) {
    angle += InsertTransform::Current().rotation;
}
