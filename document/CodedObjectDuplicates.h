// Removal of the topographic objects that a regeneration drew twice: an
// object is a copy of an earlier one when it has the same code and the same
// nodes, in the same order, at exactly the same X, Y and Z.
//
// Objects are grouped by a hash of code, node count and node positions, so
// a drawing of a hundred thousand objects is cleaned in one walk instead of
// a comparison of every pair. The first object of each group stays; the
// later copies go, each named in the report, in the order a walk from each
// kept object over the objects after it finds them. The same nodes in the
// reverse order make another object, which stays.
#pragma once

class CKestDoc;

// Reports "Suppression objet %s" per copy (its code name) and, when any went,
// "Nombre d'objets supprimés: %d"; the copies leave the drawing database and
// are deleted, the selection is emptied and, after a removal, the views get
// hint 5. A progress box follows the walk. Returns the number removed.
int RemoveDuplicateCodedObjects(CKestDoc& doc);
