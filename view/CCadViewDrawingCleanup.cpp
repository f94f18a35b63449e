// The drawing view's clean-up commands: the removal of the topographic
// objects a regeneration drew twice, and the cross-check of coordinate
// tables, vertex labels, side dimensions and field book. The work is the
// document's; the view confirms, asks and shows.
#include "view/CCadView.h"

#include "document/CodedObjectDuplicates.h"
#include "document/CoordinateTableCheck.h"
#include "document/XDocFacets.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

constexpr std::uint32_t kConfirmRemoval = 54223;

// The wait cursor while the document works, given back however it ends.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

const XCommandTable kCleanupCommands(CCadView::kCommandScope, XCommandTable::kView,
                                     {CCadView::kCmdRemoveDuplicateObjects,
                                      CCadView::kCmdVerifyCoordinateTables});

} // namespace

bool CCadView::OnDrawingCleanupCommand(int command) {
    switch (kCleanupCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    if (command == kCmdRemoveDuplicateObjects)
        RemoveDuplicateObjects();
    else
        VerifyCoordinateTables();
    return true;
}

void CCadView::RemoveDuplicateObjects() {
    if (!m_pDocument) return;
    if (XShowMessage(kMbIconQuestion | kMbYesNo, GetString(kConfirmRemoval)) != kIdYes) return;
    WaitCursor wait;
    RemoveDuplicateCodedObjects(*m_pDocument);
}

void CCadView::VerifyCoordinateTables() {
    if (!m_pDocument) return;
    ::VerifyCoordinateTables(
        *m_pDocument, [](unsigned int style, const std::string& text) { return XShowMessage(style, text); });
}
