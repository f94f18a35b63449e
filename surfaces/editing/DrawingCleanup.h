// Whole-drawing passes that make a drawing ready for other programs: arcs
// to chords, long polylines cut, blocks exploded or changed in bulk, text
// styles and character tables applied, and the count of the tables the
// drawing still uses before a purge.
//
// The document lives above this library: the passes reach its entity list
// through XDrawingEntities, which the document's commands implement. Passes
// walk the list from its end, so that what they append is not visited again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct CConversionFormat;
class XBlock;
class XEntity;
class XEntityDocument;
class XEntityLayer;
class XEntityLineType;
class XEntityStyle;

class XDrawingEntities {
public:
    virtual ~XDrawingEntities() = default;
    virtual XEntityDocument& Document() = 0;
    // The entity list in drawing order.
    virtual std::vector<XEntity*> Entities() const = 0;
    // Erases the mirrors of the entities, takes them out of the list and deletes them.
    virtual void EraseEntities(const std::vector<XEntity*>& which) = 0;
};

struct XModifyPolylinesOptions {
    bool arcsToChords = true;
    double chordTolerance = 0.05;
    bool splitLong = true;
    int maxVertices = 48;
    bool twoVertexToLines = true;
};

// The three clean-up passes; surfaces (polylines with faces) are left
// whole. Returns the number of polylines kept as they were because their
// chord copy was stopped short; the tolerance must be positive.
int ModifyPolylines(XDrawingEntities& drawing, const XModifyPolylinesOptions& options);

// Every block reference replaced by its block's entities; the number exploded.
int ExplodeAllInserts(XDrawingEntities& drawing);

// The message id that refuses the block dialog's values, 0 when they pass.
std::uint32_t CheckBlockModification(bool anyBlock, bool changeColor, int color, bool changeScale,
                                     double factor);
// The colour on every entity of the definitions (-1 by layer, 0 by block),
// the scale about each base point unless it is exactly 1.
void ModifyBlocks(const std::vector<XBlock*>& blocks, bool changeColor, int color, bool changeScale,
                  double factor);

// Every text of the layer takes the style and, when given, the prefix
// before its text; the number of texts changed.
int ApplyTextStyle(const std::vector<XEntity*>& entities, const XEntityLayer* layer, XEntityStyle* style,
                   const std::string& prefix);

// Every text of the list through the format's table; the number rewritten.
int ConvertTexts(const std::vector<XEntity*>& entities, const CConversionFormat& format);

// The layers, line types and text styles something still refers to: the
// entities of the list, what they generated, the attributes of references
// and the members of every block definition.
struct XUsedTables {
    std::unordered_set<const XEntityLayer*> layers;
    std::unordered_set<const XEntityLineType*> lineTypes;
    std::unordered_set<const XEntityStyle*> styles;
};
XUsedTables CollectUsedTables(const std::vector<XEntity*>& entities, const std::vector<XBlock*>& blocks);
