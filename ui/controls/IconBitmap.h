// The picture of a code icon, looked for in the codification's icon folder
// and then the program's, an SVG icon falling back to its BMP, and an icon
// of a code derived by a one-character suffix falling back to its base's.
#pragma once

#include <QColor>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

// Folders with their final slash; an empty folder is skipped. The first
// existing file, rendered square at size on the background (white when none);
// a null image when none exists or the program has no picture cache.
QImage GetIconBitmap(const std::string& codificationFolder, const std::string& programFolder,
                     const std::string& icon, std::optional<QColor> background, int size);

// The paths tried, in order (for the look-up and its tests).
std::vector<std::string> IconBitmapCandidates(const std::string& codificationFolder,
                                              const std::string& programFolder, const std::string& icon);
