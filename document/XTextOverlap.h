// Moving apart the texts that overlap: each text, in the drawing's order,
// is kept where it is when it overlaps the texts already placed by no more
// than the percentage allowed (of the smaller of the two boxes); otherwise it
// takes the smallest shift, along one axis or two, that clears it of every
// placed text, as long as that shift stays within the text's own size. A
// text that no such shift clears is left to be set aside.
#pragma once

#include <optional>
#include <vector>

struct XTextBox {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

struct XTextShift {
    double dx = 0, dy = 0;
};

// One entry a box, in their order: a shift (zero for a text left in place),
// or nothing for a text that could not be cleared.
std::vector<std::optional<XTextShift>> SeparateTextBoxes(const std::vector<XTextBox>& boxes, double percent);

// The part of the smaller box that the two share, in percent.
double OverlapPercent(const XTextBox& a, const XTextBox& b);
