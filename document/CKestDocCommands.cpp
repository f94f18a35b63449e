#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "platform/drawing/Editor.h"

using platform::drawing::Editor;
using platform::drawing::OsnapKind;

void CKestDoc::ApplySnapModesDwg(Editor& editor) const {
    const std::uint16_t mode = EffectiveSnapMode();
    // The document's bits and the editor's kinds they give.
    static constexpr struct {
        std::uint16_t bit;
        OsnapKind kind;
    } kTable[] = {
        {2, OsnapKind::kEnd},         {4, OsnapKind::kIntersection}, {8, OsnapKind::kPerpendicular},
        {32, OsnapKind::kNode},       {64, OsnapKind::kMiddle},      {128, OsnapKind::kCenter},
        {256, OsnapKind::kInsertion}, {1024, OsnapKind::kTangent},   {2048, OsnapKind::kNearest},
        {16384, OsnapKind::kNode},
    };
    std::uint32_t kinds = 0;
    if (!(mode & kSnapNone))
        for (const auto& row : kTable)
            if (mode & row.bit) kinds |= Editor::Bit(row.kind);
    editor.SetSnapModes(kinds);
    editor.EnableSnap(mode != kSnapOff && kinds != 0);
}

bool CKestDoc::ExecuteCommand(const std::string& text, bool echo) {
    XAppServices* app = GetAppServices();
    return app && app->ExecuteCommand(*this, text, echo);
}

std::string CKestDoc::GetRecentCommandName() const {
    XAppServices* app = GetAppServices();
    const std::string recent = app ? app->GetRecentCommand() : std::string();
    return recent.substr(0, recent.find_first_of(" \n"));
}

void CKestDoc::CanCloseFrame() {
    for (XDocumentView* view : GetViews())
        if (view) view->CancelPendingInput();
}
