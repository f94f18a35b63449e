// What a code and its companion records ask of the survey document.
//
// The survey document lives above the codification, so a code reaches it
// through this interface, which the document implements: the version word of
// the codification being read, the code library and the open codes, the
// generation flags, the object-naming options, the drawing back-end and the
// user's message boxes. The document owns its codes and open codes and
// outlives them; a code keeps a plain pointer. Every answer has a neutral
// default, so that a code without a document behaves as one of an empty
// document in DWG mode reading the current version.
#pragma once

#include "platform/archive/ArchiveDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CCode;
class CShapeRecordDesc;
class CStyleAttribut;
class CVariableGlobale;
class CVisee;
class XCode;
class XEntity;
class XEntityExtents;
class XInsert;
class XPolyline;

namespace platform {
class Archive;
}

class XCodeDocument : public platform::ArchiveDocument {
public:
    // The codification version written today.
    static constexpr std::uint16_t kCodificationVersion = 37;
    // Generation flags: "Ignorer la codification", and every code of an
    // observation counting as its first code.
    static constexpr std::uint32_t kIgnoreCodification = 0x2;
    static constexpr std::uint32_t kEveryCodeFirst = 0x4;
    // The substitute codes, each of which may be missing: they draw the
    // objects whose code the library lost.
    enum : int { kSubstituteSymbol = 0, kSubstituteMultiSymbol = 1, kSubstituteAlignment = 2 };

    // The version word of the codification being read, 1 to 37.
    virtual std::uint16_t GetCodificationVersion() const { return kCodificationVersion; }
    // A codification file is being read (else a survey document).
    virtual bool IsReadingCodification() const { return true; }
    // The version of the survey document file.
    virtual std::uint16_t GetSiteFileVersion() const { return 57; }

    // The code library: by name without regard to case, the empty name
    // standing for "0" and a trailing ".<" ignored; null when none.
    virtual CCode* FindCode(std::string_view name) const { return nullptr; }
    // The codes of the library in file order.
    virtual std::size_t GetCodeCount() const { return 0; }
    virtual CCode* GetCodeAt(std::size_t index) const { return nullptr; }
    // The tag and default text of each attribute definition of the block;
    // false when the document has no block of that name.
    virtual bool GetBlockAttributeDefinitions(const std::string& block,
                                              std::vector<std::pair<std::string, std::string>>& defs) const {
        return false;
    }
    // The open codes, oldest first, and the current one.
    virtual std::size_t GetOpenCodeCount() const { return 0; }
    virtual CCode* GetOpenCodeAt(std::size_t index) const { return nullptr; }
    virtual CCode* GetCurrentOpenCode() const { return nullptr; }
    // Takes the code out of the open-code list and hands it back (empty when
    // it is not there); the current one becomes the most recent remaining.
    virtual std::unique_ptr<CCode> RemoveOpenCode(CCode* code);
    // Appends the code to the open codes and makes it current; the code now
    // open (none where the document keeps no open codes: the code goes).
    virtual CCode* AddOpenCode(std::unique_ptr<CCode> code);
    // The substitute code of that use; none.
    virtual CCode* GetSubstituteCode(int which) const { return nullptr; }
    bool IsSubstituteCode(const CCode* code) const;
    // The attribute style of that name; null when none.
    virtual CStyleAttribut* FindCodeStyle(std::string_view name) const { return nullptr; }
    // The table of that exact name in the document's GIS directory; null.
    virtual const CShapeRecordDesc* FindShapeTable(std::string_view name) const { return nullptr; }

    virtual std::uint32_t GetGenerationFlags() const { return 0; }
    // Re-use of an open object of the same name; a trailing letter or digit
    // naming an object of the code.
    virtual bool IsCodifRepetitive() const { return false; }
    virtual bool IsCodifIndexation() const { return false; }
    virtual bool IsDwgMode() const { return true; }
    // An angle in radians in the program's angle unit (grads by default).
    virtual double RadianToAngleUnit(double radian) const { return RadianToGrads(radian); }
    static double RadianToGrads(double radian);

    // Repaints the area in every drawing view that shows it.
    virtual void InvalidateExtents(const XEntityExtents& extents) {}
    // The macro palette of the command bar.
    virtual void ReloadCommandBar() {}
    // What the generators read of the document and the application: the
    // number and altitude text offsets (drawing units, already turned), the
    // altitude decimals, the angle of texts and blocks (radians), the
    // draft display and the rule that Z and target height 0 mean no height.
    struct GenerationSettings {
        double pointX = 0, pointY = 0, altiX = 0, altiY = 0;
        int precZ = 2;
        double textAngle = 0;
        bool brouillon = false;
        bool invalideHP0 = false;
        // The drawing's scale over its reference scale: attribute blocks
        // spread their texts by it.
        double scaleFactor = 1.0;
        // The arrow of an alignment being built names its open code.
        bool showOpenCode = true;
    };
    virtual GenerationSettings GetGenerationSettings() const { return {}; }
    // A global variable of the codification by exact name; null when none.
    virtual CVariableGlobale* FindGlobalVariable(std::string_view name) const { return nullptr; }
    // The counter a '#' text names ("#NAME" or "#NAME[format]"): its value
    // as text, then the counter advanced; empty after a message when the
    // codification has no such variable.
    std::string NextCounterValue(const std::string& text);
    // Hatching of an offset, which the drawing document does: lines at the
    // spacing (no pattern) or the named pattern at the scale, both at the
    // angle (radians), the lines given to the coded object.
    struct HatchRequest {
        std::string layer, lineType, pattern;
        int colour = -1;
        double spacing = 0, margin = 0, angle = 0, scale = 1;
    };
    virtual bool HasHatchPattern(std::string_view name) const { return false; }
    // The number of lines made.
    virtual int HatchOutline(const std::vector<XEntity*>& outline, const HatchRequest& request, XCode* owner) {
        return 0;
    }
    // Appends the dash lines of family (cycling) of the pattern from p1 to
    // p2; false, nothing appended, without such a pattern.
    virtual bool AddPatternDashes(std::vector<XEntity*>& out, const std::string& pattern, std::size_t family,
                                  const double p1[3], const double p2[3], int colour, const std::string& lineType,
                                  double scale) {
        return false;
    }
    // The user enters the attributes of a block the codification placed;
    // values are the symbol's remembered "tag:value" texts.
    virtual void EditInsertAttributes(XInsert& insert, std::vector<std::string>* values) {}
    // A text in the status bar.
    virtual void ShowStatusMessage(const std::string& text) {}
    // A message box (16 error, 64 information, 36 question); the answer.
    virtual int ShowMessage(const std::string& text, unsigned int type);

    // --- the field book and drawing, for the edits of coded objects -------
    // The first observation, in field-book order, within 0.0001 of the
    // point in X, Y and Z; none.
    virtual CVisee* FindViseeXYZ(double x, double y, double z) const { return nullptr; }
    // Files the observation at the end of the field book (visee is emptied
    // then); the one filed, none when the field book refused it.
    virtual CVisee* FileViseeCopy(std::unique_ptr<CVisee>& visee) { return nullptr; }
    // A run of many position look-ups over a field book that only grows (a
    // copy, a conversion): FindViseeXYZ then answers from an index kept up
    // to date with the observations filed meanwhile. Runs nest.
    virtual void BeginPositionLookups() {}
    virtual void EndPositionLookups() {}
    // The polyline becomes a coded object of the code (empty: the user
    // chooses one), code then naming the object. True when converted: the
    // polyline is then out of the drawing, and deleted when the entity list
    // held it (otherwise its owner deletes it).
    virtual bool ConvertToCodedObject(XPolyline* polyline, std::string& code) { return false; }

    // The version word that gates the code records read through the archive:
    // that of its document, or the current one without a document.
    static std::uint16_t VersionOf(const platform::Archive& ar);
    static XCodeDocument* Of(const platform::Archive& ar);
};
