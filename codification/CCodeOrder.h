// The order of the codes of a codification after one code button was
// dropped onto another in a picker.
#pragma once

#include <vector>

class CCode;

// codes: the codification's code array, in its order. The source takes the
// target's display order and the codes between them shift by one towards
// the source's old place; the caller then sorts the array by order again.
// False, with nothing changed, when either code is missing from the array or
// both are the same.
bool MoveCodeOrder(const std::vector<CCode*>& codes, CCode* source, const CCode* target);
