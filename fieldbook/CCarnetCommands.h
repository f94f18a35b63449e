// What the field book's commands do to its rows, without the windows: the
// selections by code and by criterion and the widening or narrowing of a
// selection to whole coded objects, the sort of the selection put back as
// one block, the code replacement, and the caret of the criterion editor.
//
// A selection is a list of row indices of the displayed array in the order
// the rows entered it; rows are the displayed array's observations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CVisee;

// How a selection by criterion treats the coded objects of its rows.
enum class XCritereMode : int {
    kIndependant = 0, // the rows the criterion chose, nothing more
    kInclusif = 1,    // every observation of their objects joins
    kExclusif = 2,    // the objects not wholly chosen leave
};

// The rows whose code holds text (bytes, case significant), in row order;
// an empty text holds in every code.
std::vector<std::uint32_t> SelectCarnetByCode(const std::vector<CVisee*>& rows, std::string_view text);

struct XCritereResult {
    std::vector<std::uint32_t> selection;
    // The criterion could not be read on that row: the rows before it were
    // evaluated (the evaluator has told its error), none after.
    bool failed = false;
    std::size_t failedRow = 0;
};
// Evaluates the criterion (a "!"-list of expressions over the record
// "VISEE") on each row in order; a row whose first value is above 0 is
// chosen. progress, when given, is told the rows done and may stop the loop
// by answering false (what was chosen so far stays).
XCritereResult SelectCarnetByCriterion(const std::vector<CVisee*>& rows, std::string_view criterion,
                                       const std::function<bool(std::size_t done)>* progress = nullptr);

// The selection widened (inclusif) or narrowed (Exclusif) to the coded
// objects of its rows, then put in row order; unchanged when independent.
std::vector<std::uint32_t> ApplyCritereMode(const std::vector<CVisee*>& rows,
                                            std::vector<std::uint32_t> selection, XCritereMode mode);

// The sort key of a point name in numeric order: the value of its leading
// digits, 0 without any (saturated, never wrapping).
long long CarnetNumericKey(std::string_view point);

// The selected observations sorted by point name (numeric keys, or bytes),
// equal keys keeping their selection order, and put back in rows as one
// block where the first selected row stands once the selected rows are out
// (at the end when that lies past the remaining rows). False, rows
// unchanged, for an empty selection. Indices outside rows are passed over.
bool SortCarnetSelection(std::vector<CVisee*>& rows, const std::vector<std::uint32_t>& selection,
                         bool numeric);

// code with the first occurrence of searched replaced; false, code
// unchanged, when it holds none (or searched is empty).
bool ReplaceFirstOccurrence(std::string& code, std::string_view searched, std::string_view replacement);

// The criterion editor's insertion of an item at the remembered caret,
// clamped to the text: the caret then stands past the item.
void InsertCritereItem(std::string& text, std::size_t& caret, std::string_view item);
