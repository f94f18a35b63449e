// The document commands that ready a drawing for other programs: the
// clean-up of polylines, the explosion of every block, the bulk change of
// block definitions, a style given to a layer's texts, the text conversion
// and the purge of unused drawing tables. Each works on the document the
// view gives it and refreshes its views (hint 12).
#pragma once

#include "surfaces/editing/DrawingCleanup.h"

#include <functional>
#include <string>

class CKestDoc;
class QWidget;
struct XBlockModification;
struct XTextStyleChoice;
struct CConversionFormat;

// The document's entity list for the passes of the editing library.
class CKestDocEntities : public XDrawingEntities {
public:
    explicit CKestDocEntities(CKestDoc& doc) : m_doc(doc) {}
    XEntityDocument& Document() override;
    std::vector<XEntity*> Entities() const override;
    void EraseEntities(const std::vector<XEntity*>& which) override;

private:
    CKestDoc& m_doc;
};

// "Modification des entités": a tolerance of 0 or less is refused with 53383
// and changes nothing; polylines kept because their arcs needed too many
// chords are counted in a closing message. Returns 1.
int ModifyPolylines(CKestDoc& doc, const XModifyPolylinesOptions& options);
// "Décompose tous les blocs": asks first; No changes nothing.
void ExplodeAllInserts(CKestDoc& doc);

// The dialogs' runners, replaced by tests; true for OK.
using BlockDialogRunner = std::function<bool(XBlockModification&)>;
using StyleDialogRunner = std::function<bool(XTextStyleChoice&)>;
using ConversionDialogRunner = std::function<bool(CConversionFormat&, const std::string& folder)>;

// Command 6135: the colour and scale of the chosen block definitions.
void ModifyBlocks(CKestDoc& doc, QWidget* parent, const BlockDialogRunner& run = {});
// Command 6112: a style and a prefix given to the texts of a layer.
void ApplyTextStyle(CKestDoc& doc, QWidget* parent, const StyleDialogRunner& run = {});
// Command 6114: every text through a conversion format of the folder
// (the configuration folder when empty).
void ConvertTexts(CKestDoc& doc, QWidget* parent, const ConversionDialogRunner& run = {},
                  const std::string& folder = {});
// Command 7201: the blocks, layers, line types and text styles nothing
// refers to are deleted, then the codification is read again.
void PurgeDrawing(CKestDoc& doc);
