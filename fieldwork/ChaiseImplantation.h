// The batter-board dialog's working logic, apart from its window: the
// copies the dialog edits (lengths without their sign, the sides as flags,
// the bearing in the user's unit), what each edit changes on the board, and
// the base line a selection gives.
#pragma once

#include <string>

class XDocFieldBook;
class XChaise;
class XEntity;

struct CChaiseSaisie {
    // Plan length of the base line.
    double longueur = 0;
    // |distance| of the prolongation and the value of its slope field, as
    // typed: a slope, or a height difference over |distance|.
    double distance = 0;
    double penteProlongement = 0;
    // |perpendicular offset| and its slope field, as typed.
    double excentrement = 0;
    double penteExcentrement = 0;
    // The bearing in the user's angle unit.
    double angle = 0;
    bool apres = true;
    bool gauche = true;
};

// The dialog's copies of the board (its slopes shown as the height
// differences they were typed as, where the board says so).
CChaiseSaisie PrepareChaiseSaisie(const XChaise& board);
// The copies written back: signed distance and offset, slopes over
// |distance| and |offset| for height differences (kept as they stand over a
// zero length), the bearing in radians.
void ApplyChaiseSaisie(XChaise& board, const CChaiseSaisie& s);

// A coordinate of either point changed: the plan length, and in two-point
// mode above 1e-5 the base slope and the angle, follow.
void ChaisePointEdited(XChaise& board, CChaiseSaisie& s);
// The angle or the length changed: the second point follows from the first.
void ChaiseDirectionEdited(XChaise& board, const CChaiseSaisie& s);
// The base slope changed: the second point's Z follows.
void ChaisePenteEdited(XChaise& board, const CChaiseSaisie& s);
// A name chosen in a combo: the station of that name, else the first
// observation of that point, gives the point (second or first); false when
// the name is neither.
bool ChaisePointFromName(XChaise& board, CChaiseSaisie& s, const XDocFieldBook& doc, const std::string& name,
                         bool second);
// "<<" (delta -1) and ">>" (+1) on the offset number; false (an error beep)
// when it would fall below 1, the number then 0.
bool StepChaiseOffsetNumber(XChaise& board, int delta);

// The base line of a selected line, or of the polyline segment under the
// picked point; false (the board unchanged) for anything else.
bool ChaiseBaseFromEntity(XChaise& board, XEntity* entity, const double picked[3]);

// The rod followed along the board's line: the foot F of the rod on the
// line through the first point along the bearing, at Z = d1 x slope + Z1,
// and min(d1, d2) the plan distance to the nearer end.
void ChaiseFollowRod(const XChaise& board, const double rod[3], double target[3], double& nearer);
// The board's marker is no point to reach: neither the perpendicular mode
// nor a prolongation distance, the rod is followed along the line.
bool ChaiseFollowsRod(const XChaise& board);
