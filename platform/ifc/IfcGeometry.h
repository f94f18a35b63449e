// The shapes of an IFC model's products, and the two readings of outside
// bytes that come before them.
//
// The IFC library reads the model and works out its shapes in a program of
// its own, KestIfc, which the import runs: the drawing program never loads
// that library, and a file that makes it fail costs the site nothing. The
// converter hands the shapes over in a small text of ours (WriteGeometryText,
// ReadGeometryText); before it runs, CheckStepFile looks the file over, so
// that a damaged file is told with its line and never handed to the library.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ifc {

class IfcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Point {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point&) const = default;
};

// One product of the model, in the model's own coordinates (metres).
struct Product {
    std::string ifcClass; // as the schema spells it: "IfcWall"
    std::string name;     // UTF-8, on one line
    // Triangles and quadrangles; a triangle repeats its third corner.
    std::vector<std::array<Point, 4>> faces;
    std::vector<std::vector<Point>> polylines;
};

struct Model {
    std::vector<Product> products;
};

// The converter's text: a first line "KESTRANE-IFC 1", then per product a
// line "P\t<class>\t<name>" followed by its lines "F" (twelve numbers) and
// "L" (three numbers a vertex), and "END" last, so that a converter that
// stopped half-way is told from one that found little.
std::string WriteGeometryText(const Model& model);
// Throws IfcError naming the line for a text that is not whole or not one
// of ours; never trusts a count it reads.
Model ReadGeometryText(std::string_view text);

// What the check of a file found: its schema (as FILE_SCHEMA names it) and
// the number of instances of its data section.
struct StepSummary {
    std::string schema;
    std::size_t instances = 0;
};
// The check of an ISO 10303-21 text before it is read: the opening and
// closing lines, the HEADER and DATA sections, every instance
// "#<number>=<NAME>(...);" with closed strings and balanced lists, each
// number given once and every reference to an instance of the file. Throws
// IfcError, in French, with the line of the first fault.
StepSummary CheckStepFile(std::string_view bytes);

} // namespace platform::ifc
