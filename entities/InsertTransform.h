// The placement of the entities of a block definition while a block reference
// draws, tests or exports them.
//
// Entities of a block keep block coordinates; a reference composes its own
// placement into this one record around the processing of its block and puts
// the previous record back afterwards, so that nested references compose.
// Only entities that have an owner block apply it. User-interface thread only.
#pragma once

#include <cstdint>

struct InsertTransform {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0; // radians, counter-clockwise
    double translation[3] = {0, 0, 0};
    std::uint16_t blockColor = 7; // colour of by-block entities

    // The process-wide record.
    static InsertTransform& Current();
};

// Scales, turns and translates a point in place; Z is only translated.
void ApplyInsertTransform(double p[3]);
// The same placement by a record whose turn's cosine and sine the caller
// keeps: c and s are those of t.rotation, read only when it is not zero.
inline void PlaceByInsert(const InsertTransform& t, double c, double s, double p[3]) {
    double x = p[0] * t.scaleX;
    double y = p[1] * t.scaleY;
    if (t.rotation != 0.0) {
        const double rx = x * c - y * s;
        y = x * s + y * c;
        x = rx;
    }
    p[0] = x + t.translation[0];
    p[1] = y + t.translation[1];
    p[2] += t.translation[2];
}
// The box (x min, y min, x max, y max) of the four placed corners.
void ApplyInsertTransformToBox(double box[4]);
void AddInsertRotation(double& angle);

// Saves the record on construction and puts it back on destruction, so that
// an error raised while a reference processes its block cannot leave every
// later drawing misplaced.
class InsertTransformScope {
public:
    InsertTransformScope() : m_saved(InsertTransform::Current()) {}
    ~InsertTransformScope() { InsertTransform::Current() = m_saved; }
    InsertTransformScope(const InsertTransformScope&) = delete;
    InsertTransformScope& operator=(const InsertTransformScope&) = delete;
    const InsertTransform& Saved() const { return m_saved; }

private:
    InsertTransform m_saved;
};
