// What an entity asks of the document that owns it.
//
// The survey document lives above the entities, so an entity reaches it
// through this interface, which the document implements. The document owns
// the entities of its list and outlives them; an entity keeps a plain
// pointer. Answers have neutral defaults (no drawing database, no layers, no
// link), so that an entity without a document behaves as one of an empty
// document.
#pragma once

#include "platform/archive/ArchiveDocument.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XBlock;
class XEntity;
class XEntityLayer;
class XEntityLineType;
class XEntityStyle;
class XDico;
struct XCodeTextStyle;
struct XFontRecord;

namespace platform::drawing {
class Database;
class DgnDatabase;
} // namespace platform::drawing

class XEntityDocument : public platform::ArchiveDocument {
public:
    // Drawing-generation flags read by the entities.
    static constexpr std::uint32_t kFlag3D = 0x1;
    static constexpr std::uint32_t kFlagPoints3D = 0x4000;

    // The document mirrors its entities into a drawing database.
    virtual bool MirrorsDatabase() const { return false; }
    virtual platform::drawing::Database* GetDwgDatabase() const { return nullptr; }
    virtual platform::drawing::DgnDatabase* GetDgnDatabase() const { return nullptr; }
    // The cell library attached in DGN mode, whose models define the blocks
    // that references copy into cells; null when none.
    virtual platform::drawing::DgnDatabase* GetCellLibrary() const { return nullptr; }
    virtual std::uint32_t GetDrawingFlags() const { return 0; }
    bool Is3D() const { return (GetDrawingFlags() & kFlag3D) != 0; }
    // The codification library is a DGN one: colours follow the DGN table.
    virtual bool IsDgnCodification() const { return false; }
    // The drawing back-end fixed at start: DWG-style, else DGN-style.
    virtual bool IsDwgMode() const { return true; }

    // Layers and line types in archive order.
    virtual int GetLayerCount() const { return 0; }
    virtual XEntityLayer* GetLayerAt(int index) const { return nullptr; }
    virtual XEntityLayer* GetDefaultLayer() const { return GetLayerAt(0); }
    virtual int GetLineTypeCount() const { return 0; }
    virtual XEntityLineType* GetLineTypeAt(int index) const { return nullptr; }
    // By name without regard to case (with the document's fallbacks); null when none.
    virtual XEntityLineType* FindLineType(std::string_view name) const { return nullptr; }
    // The layer or line type mirrored by a database record; null when none.
    virtual XEntityLayer* FindLayerById(const platform::drawing::ObjectId& id) const;
    virtual XEntityLineType* FindLineTypeById(const platform::drawing::ObjectId& id) const;
    // The layer of a DGN level, the line type of a DGN line style; null when none.
    virtual XEntityLayer* FindLayerByDgnLevel(const platform::drawing::DgElementId& level) const;
    virtual XEntityLineType* FindLineTypeByDgnId(const platform::drawing::DgElementId& style) const;
    // The line type of a style number: the one bound to the database's style
    // of that number, else the one named by the number; null when none.
    virtual XEntityLineType* FindLineTypeByDgnStyle(std::int32_t number) const;

    // Text styles in archive order; by name without regard to case (null
    // when none); the style a DWG text style record mirrors.
    virtual int GetStyleCount() const { return 0; }
    virtual XEntityStyle* GetStyleAt(int index) const { return nullptr; }
    int GetStyleIndex(const XEntityStyle* style) const;
    virtual XEntityStyle* FindStyle(std::string_view name) const { return nullptr; }
    virtual XEntityStyle* FindStyleById(const platform::drawing::ObjectId& id) const;
    // The code text style of a name in the codification; false when none.
    virtual bool FindCodeStyle(std::string_view name, XCodeTextStyle& out) const { return false; }
    // The attribute entries a block's later insertions take as defaults.
    virtual void SetBlockAttributeList(std::string_view block, const std::vector<std::string>& entries) {}
    // Asks the user for a number under a prompt, the value as the proposal;
    // false on Cancel (the value is then the proposal). Without a window the
    // proposal stands and the answer is OK.
    virtual bool SaisieGenerique(const std::string& prompt, double& value) { return true; }
    // The dictionary that "=" values of attributes are expanded with; null when none.
    virtual XDico* GetDictionary() const { return nullptr; }
    // The display rotation of the drawing, radians.
    virtual double GetDisplayRotation() const { return 0; }
    // The font of what entities write on the screen beside themselves (the
    // numbers of a raster's calibration points); here the default record
    // at 13 pixels.
    virtual void GetScreenFont(XFontRecord& font) const { DefaultScreenFont(font); }
    static void DefaultScreenFont(XFontRecord& font);

    // Linetype scaling: the document's factor, its scale denominator and the
    // codification's reference denominator.
    virtual double GetLineTypeScaleFactor() const { return 1.0; }
    virtual double GetScaleDenominator() const { return 1.0; }
    virtual double GetReferenceScaleDenominator() const { return 1.0; }
    // Colour 8..256 of the logical palette as 0x00BBGGRR; false when it has none.
    virtual bool GetPaletteColor(int index, std::uint32_t& colorRef) const { return false; }

    // Background maps: the current map's number, and marking one modified
    // (which marks the document modified too).
    virtual int GetCurrentBackgroundMap() const { return 0; }
    virtual void SetBackgroundMapModified(int map) {}

    // The main instrument link exchanges JSON with the companion map program.
    virtual bool IsJsonExchangeOn() const { return false; }
    // World to the projection plane's coordinates; false when the document has none.
    virtual bool WorldToPlane(double& x, double& y, double& z) const { return false; }

    // The name of the known point at the plan position, within the
    // tolerance in x and in y; false when none.
    virtual bool FindKnownPointName(double x, double y, double tolerance, std::string& name) const {
        return false;
    }
    // The warning beep of a refused action.
    virtual void WarningBeep() {}

    // Versions of the archive being read: header and entity format.
    virtual std::uint16_t GetHeaderVersion() const { return 57; }
    virtual std::uint16_t GetEntityFormatVersion() const { return 11; }

    // The entity list. AppendEntity hands the entity to the document (at the
    // head or the tail) and mirrors it; TakeEntity takes it out again without
    // deleting it, erasing its mirrors first, and gives it back to the caller.
    virtual void AppendEntity(XEntity* entity, bool atHead = false) = 0;
    virtual bool IsInEntityList(const XEntity* entity) const { return false; }
    virtual XEntity* TakeEntity(XEntity* entity) { return nullptr; }
    virtual void RemoveFromSelection(const XEntity* entity) {}
    // The layer that new entities take: the current one, else the first; null without layers.
    virtual XEntityLayer* GetCurrentEntityLayer() const {
        return GetLayerCount() > 0 ? GetDefaultLayer() : nullptr;
    }

    // Block definitions, found by exact name; null when none. TakeBlock takes
    // one out of the document's list and gives it to the caller (null when it
    // is not there). The counter numbers anonymous blocks; null when the
    // document keeps none.
    virtual XBlock* FindBlock(std::string_view name) const { return nullptr; }
    // A reference whose block cannot be found; true when the document takes
    // the name to tell the user itself (false: the reference shows the box).
    virtual bool TellMissingBlock(const std::string& name) { return false; }
    virtual XBlock* TakeBlock(XBlock* block) { return nullptr; }
    // Takes a block read from the drawing into the document's list (in the
    // place of one of its name); the block kept, or null when refused (the
    // block is then destroyed).
    virtual XBlock* AdoptBlock(std::unique_ptr<XBlock> block);
    // A layer by exact name; null when none.
    virtual XEntityLayer* FindLayerByName(std::string_view name) const { return nullptr; }
    virtual std::int32_t* GetAnonymousBlockCounter() { return nullptr; }

    // Puts the entity on a layer (its document, the layers' counts) and, with
    // append, into the entity list. False for a null entity.
    virtual bool AddEntityToLayer(XEntityLayer* layer, XEntity* entity, bool atHead, bool append);

    // What a long profile asks of its document: marking it modified (the
    // frame's flag and the one its save prompt tests), the point name of the
    // first observation within the tolerance in x and in y (every
    // observation, known or not; false when none), and the first free point
    // name after a name (here its trailing number counted up by one).
    virtual void MarkEntitiesModified() {}
    virtual bool FindObservationName(double x, double y, double tolerance, std::string& name) const {
        return false;
    }
    virtual void NextFreePointName(std::string& name) const { CountPointNameUp(name); }
    static void CountPointNameUp(std::string& name);

    // The application's current document, which receives new mirrors.
    static XEntityDocument* GetCurrent();
    static void SetCurrent(XEntityDocument* document);
};
