// The code maintenance operations outside the code dialogs: the library
// check of a code, its conversion into a label code, and the collection of
// an associated code's block attributes.
#pragma once

class CCode;
class CCodeAssocieDesc;
class XCodeDocument;

// Checks the code against its document's layers, text styles, blocks and
// line types and against the other codes, one report line per finding;
// true when nothing was found. An alignment's main offset becomes a plain
// line without block on the way, whatever is found.
bool CheckDefinition(CCode& code);

// A punctual symbol code with attribute defaults becomes a label code, and
// the associations naming it carry label lines; false, nothing changed,
// otherwise (a label code already included). The caller marks the document
// and its codification modified.
bool ConvertToLabel(CCode& code);

// Brings the description's attribute defaults in line with the attribute
// definitions of the block of its symbol code: missing tags are added with
// the definition's text trimmed, tags the block lost are deleted unless they
// are label lines. The count of definitions; 0 when the code is missing, not
// a symbol code, or its block is missing.
int CollectBlockAttributes(CCodeAssocieDesc& desc, const XCodeDocument& document);
