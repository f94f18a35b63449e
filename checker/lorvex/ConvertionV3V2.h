// The conversion of a V3 base map into a V2+ one, in place: the first four
// levels shifted one up, each cell converted by the base-map rule table,
// the texts given font 1, the levels named after V2+, then the drawing
// saved under a name the user gives. Progress and failures go to the
// site's report.
#pragma once

#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <string>

namespace platform::drawing {
class DgnDatabase;
}
class XEntityDocument;
class CConvertionV3V2Table;

// What the conversion needs of the program around it.
class XConvertionHost {
public:
    virtual ~XConvertionHost() = default;
    virtual platform::drawing::DgnDatabase* Database() = 0;
    // The site: its blocks and cell library give the V2+ cells.
    virtual XEntityDocument* Document() = 0;
    virtual void Report(const std::string& text) = 0;
    // Yes and No; true on Yes. defaultNo: No is the button taken by Enter.
    virtual bool AskYesNo(const std::string& text, bool defaultNo) = 0;
    virtual void Inform(const std::string& text) = 0;
    // The save-as of the drawing (the user may cancel it).
    virtual void SaveDrawing() = 0;
    // Shows the site's report.
    virtual void ShowReport() = 0;
    // The progress of the walks over the drawing, in percent.
    virtual void BeginProgress(const std::string& caption) {}
    virtual void StepProgress(int percent) {}
    virtual void EndProgress() {}
};

// False when the user declines; true once run, errors or not.
bool ConvertirDessinV3V2(XConvertionHost& host, const CConvertionV3V2Table& table);

// A copy of the library cell at the old cell's origin and turn, scale 2,
// with its level, colour and style; the old cell erased. False (reported)
// when the library has no such cell, false on a failure of the drawing kit.
bool RemplacerCelluleParBibliotheque(XConvertionHost& host, platform::drawing::DgElementId model,
                                     platform::drawing::DgElementId oldCell, const std::string& libraryCell,
                                     std::uint32_t level, int reserved = -1);

// The cell's parts put in its model with the level, colour, style and
// weight given, its texts dropped (their count reported), the cell erased.
bool DecomposerCellule(XConvertionHost& host, platform::drawing::DgElementId cell, std::uint32_t level,
                       std::uint32_t colour, std::uint32_t lineStyle, double weight);
