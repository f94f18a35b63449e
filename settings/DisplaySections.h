// Display choices of the user: the font in which observations are shown, the
// font of the information tooltips, and the size of the scroll bars.
#pragma once

#include "settings/XLogicalFont.h"

#include <cstdint>

// Arial 16 (tooltips 20), weight 400, character set 1, output precision 4,
// quality 2 when nothing is stored; a default applies only to a missing member.
void ReadKeyPolice(XLogicalFont& font);
void WriteKeyPolice(const XLogicalFont& font);
void ReadKeyTooltipsPolice(XLogicalFont& font);
void WriteKeyTooltipsPolice(const XLogicalFont& font);

// The scroll-bar size in the desktop's units, -15 per pixel, kept in the
// program's own settings: no Linux desktop reads them, and they size only the
// program's scroll bars, from its next start. The reader gives -255 (17
// pixels) when nothing is stored and answers whether the program has set a
// size already.
bool ReadKeyScrollSize(std::int32_t& height);
// A value outside -1000 to -100 writes -255; the mark that the program has set
// the size is written too.
void WriteKeyScrollSize(std::int32_t value);
// Whether the writer keeps the value: -1000 to -100 (66 to 6 pixels).
bool ScrollSizeInRange(std::int32_t value);
// Pixels of a stored size, cut toward zero (17 for -255).
std::int32_t ScrollSizePixels(std::int32_t height);
