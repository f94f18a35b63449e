// The folders of the code icons: the codification's (the file's path without
// its extension, then icon48/ or icon115x95/) or the program's own (below
// its symbol folder).
#pragma once

#include <string>

class XDocCodification;

// True when a path results (a codification is loaded, or the program's own
// is asked); with create the folder is made with its parents.
bool GetCodeIconFolder(const XDocCodification& doc, std::string& path, bool programOwn, bool create);
bool GetCodeIconFolder115x95(const XDocCodification& doc, std::string& path, bool programOwn, bool create);
