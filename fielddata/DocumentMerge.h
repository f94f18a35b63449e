// Saved survey documents merged into the open one: their stations, sights,
// GIS tables, drawing objects (with the blocks, layers, line types and text
// styles they use), constraint networks and share records move in, and the
// names that would collide are changed on the way.
#pragma once

#include <string>

class CKestDoc;
class XEntity;

// Merges the site file at path into doc. The file is read whole into a
// document of its own first: a file that cannot be read (not a site, damaged,
// holding what this version cannot hold) merges nothing and gives 0, as one
// that cannot be opened does. Otherwise everything named above is moved,
// doc is marked modified and its views refreshed (hint 13), its coded
// objects rebuilt when asked; 1.
int MergeDocument(CKestDoc& doc, const std::string& path, bool rebuild);

// Moves one drawing object of merged into current: its owner, layer, line
// type, text style and (for a coded object or a GIS object) its members and
// GIS record follow; a layer, line type or style that current lacks moves
// over from merged.
void AdoptEntity(CKestDoc& current, CKestDoc& merged, XEntity& entity);
