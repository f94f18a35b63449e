// The drawing view's snap commands: the dialog that edits the standing snap
// kinds of the document, and the one-shot kinds of the next point. The
// words live in the document, so every view of it snaps the same way.
#include "view/CCadView.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "settings/XCommandRegistry.h"

namespace {

constexpr struct {
    int command;
    int value;
} kOneShot[] = {{6825, 0x0002},
                {6826, 0x0004},
                {6827, 0x0008},
                {6823, 0x0010},
                {6824, 0x0020},
                {6831, 0x0040},
                {6833, 0x0080},
                {6830, 0x0100},
                {6828, 0x0400},
                {6832, 0x0800},
                {6829, XDocDrawing::kSnapNone},
                {35236, 0x4000}};

const XCommandTable kSnapCommands(CCadView::kCommandScope, XCommandTable::kView,
                                  {CCadView::kCmdSnapDialog, 6823, 6824, 6825, 6826, 6827, 6828, 6829, 6830,
                                   6831, 6832, 6833, 35236});

} // namespace

int CCadView::SnapOverrideOfCommand(int command) {
    for (const auto& row : kOneShot)
        if (row.command == command) return row.value;
    return -1;
}

bool CCadView::OnSnapCommand(int command) {
    switch (kSnapCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    XDocDrawing* doc = DrawingOf(m_pDocument);
    if (!doc) return true;
    if (command == kCmdSnapDialog) {
        XSnapSettings settings;
        settings.modes = static_cast<std::int16_t>(doc->m_nSnapMode);
        settings.exclusive = doc->m_bSnapRequired ? 1 : 0;
        settings.snap3D = doc->m_nSnapResolution3D;
        if (!m_runSnapDialog || !m_runSnapDialog(settings)) return true;
        // The snap search reads the first words; the stored copies (site
        // file and settings) follow them.
        doc->m_nSnapMode = static_cast<std::uint16_t>(settings.modes);
        doc->m_bSnapRequired = (settings.exclusive & 1) != 0;
        doc->m_nSnapResolution3D = static_cast<std::int16_t>(settings.snap3D & 1);
        doc->m_nSnapType = doc->m_nSnapMode;
        doc->m_nSnapExclusif = static_cast<std::int16_t>(settings.exclusive & 1);
        doc->UpdateAllViews(nullptr, kHintSnapChanged);
        return true;
    }
    // A plain store: the next point's kind is this one alone.
    doc->SnapOverride = static_cast<std::uint16_t>(SnapOverrideOfCommand(command));
    doc->UpdateAllViews(nullptr, kHintSnapChanged);
    return true;
}
