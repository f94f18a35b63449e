#include "entities/InsertTransform.h"

#include <algorithm>
#include <cmath>

InsertTransform& InsertTransform::Current() {
    static InsertTransform current;
    return current;
}

void ApplyInsertTransform(double p[3]) {
    const InsertTransform& t = InsertTransform::Current();
    double x = p[0] * t.scaleX;
    double y = p[1] * t.scaleY;
    if (t.rotation != 0.0) {
        // The members of one reference all turn by the same angle: its
        // cosine and sine are worked out once, not at each point.
        thread_local struct { double rotation = 0, c = 1, s = 0; } turn;
        if (turn.rotation != t.rotation) turn = {t.rotation, std::cos(t.rotation), std::sin(t.rotation)};
        const double c = turn.c, s = turn.s;
        const double rx = x * c - y * s;
        y = x * s + y * c;
        x = rx;
    }
    p[0] = x + t.translation[0];
    p[1] = y + t.translation[1];
    p[2] += t.translation[2];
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
