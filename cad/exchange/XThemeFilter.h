// Shows in the drawing database only the coded objects (code points,
// symbols, alignments) whose code carries one of the given themes; the
// others stay in the document with their drawing taken out. The saving by
// themes runs it once per theme and once with every theme to show all again.
#pragma once

#include <string>
#include <vector>

class CKestDoc;
class XEntity;

// The number of coded objects shown.
int ShowCodedObjectsOfThemes(CKestDoc& doc, const std::vector<std::string>& themes);
// Every coded object shown again, those whose code has no theme too.
int ShowEveryCodedObject(CKestDoc& doc);
// The theme text of a coded object's code ("A|B"), a symbol without themes
// of its own taking its pivot's; false when the entity is no coded object
// or has no code.
bool CodedObjectThemes(const XEntity& entity, std::string& themes);
