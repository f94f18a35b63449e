// "Extraction de points": point entities, or references of one block, on
// chosen layers of the drawing become field-book observations, numbered by a
// running number, by the nearest text of a layer or by an attribute, and
// raised by the entity, the nearest text of a layer or an attribute.
//
// The groups that fill the wizard's lists, the extraction itself and the
// command that asks the wizard are apart, so that the extraction runs (and
// is tested) without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKestDoc;
class XDocDrawing;
class CVisee;
class QWidget;
class XBlock;
class XEntityLayer;

// One counted group of the wizard's lists: the entities of one layer, or the
// references of one block.
struct CObjectByLayer {
    XEntityLayer* layer = nullptr;
    XBlock* block = nullptr;
    std::int32_t count = 1;
};

// The three arrays the command builds before the wizard opens, in one walk
// of the entity list: the layers holding point entities, the blocks
// referenced as symbols (names not beginning with "*"), and those of them
// referenced with attributes.
struct XExtractionGroups {
    std::vector<CObjectByLayer> layers, symbols, attributed;
    bool IsEmpty() const { return layers.empty() && symbols.empty() && attributed.empty(); }
};
XExtractionGroups BuildExtractionGroups(const XDocDrawing& doc);
// The layers holding references of that block (exact name), counted.
std::vector<CObjectByLayer> GroupLayersOfBlock(const XDocDrawing& doc, const std::string& blockName);
// The layers holding texts.
std::vector<CObjectByLayer> GroupTextLayers(const XDocDrawing& doc);

struct XPointExtraction {
    enum Mode : std::int16_t { kNone = 0, kPoints = 1, kAttributedBlock = 2, kSymbol = 3 };
    std::string code;        // given to every observation
    std::string firstNumber; // the running number
    std::string blockName;   // empty: point entities
    std::string numberTag, altitudeTag;
    std::string numberTextLayer, altitudeTextLayer;
    std::int16_t mode = kNone;
    bool numberByText = false, altitudeByText = false;
    std::vector<CObjectByLayer> layers; // the extraction layers, in order
};

struct XPointExtractionResult {
    std::vector<CVisee*> created;
    // Points whose altitude text or attribute held no number: they keep the
    // entity's own height.
    int altitudesNotRead = 0;
};

// Files one observation per matching entity of the extraction layers, each
// layer's in a stake-out list named after it when asked. recordUndo, when
// given, receives one action that takes back the whole extraction.
XPointExtractionResult RunPointExtraction(CKestDoc& doc, const XPointExtraction& parameters,
                                          bool perLayerStakeoutLists,
                                          const std::function<void(std::function<void()>)>& recordUndo = {});

// The command: the wizard, then the extraction; false when there was nothing
// to extract or the wizard was cancelled.
bool ExtractPointsFromDessin(CKestDoc& doc, bool perLayerStakeoutLists, QWidget* parent,
                             const std::function<void(std::function<void()>)>& recordUndo = {});
