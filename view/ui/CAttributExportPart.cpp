/*
 * Runs the two attribute exports as view commands: OnViewCommand filters a command through the
 * command table, then Run asks for the definition and the file and calls the matching export. The
 * constructor fills the three function members with the real dialogs, and Run reaches the user's
 * answers through them, so they can be replaced before a command arrives. A cancel at either
 * question ends Run before anything is exported.
 */
#include "view/ui/CAttributExportPart.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "gis/attribexport/AttributeExport.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "gis/ui/CExportAttributsDialog.h"
#include "platform/gui/FileDialog.h"
#include "settings/ExportSections.h"
#include "settings/UserAbort.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/services/XStatusBarProgress.h"

#include <QApplication>

#include <filesystem>

namespace {

const XCommandTable kAttributExportCommands(CAttributExportPart::kCommandScope, XCommandTable::kView,
                                            {CAttributExportPart::kCmdBlockAttributes,
                                             CAttributExportPart::kCmdMultimedia});

} // namespace

CAttributExportPart::CAttributExportPart(CKestDoc& doc, QWidget* window) : m_doc(doc), m_pWindow(window) {
    m_editDefinition = [this](CExportAttributsFormat& format) {
        return ExportAttributs(format, &m_doc, m_pWindow);
    };
    // An extension is added when the chosen name has none: "plan" becomes "plan.txt", while
    // "plan.csv" stays as typed.
    m_askFile = [this](const std::string& filter) -> std::optional<std::string> {
        auto chosen = platform::AskSaveFile(m_pWindow, {filter, "Tous les fichiers (*)"}, "", 0);
        if (!chosen) return std::nullopt;
        std::filesystem::path path(chosen->first);
        if (!path.has_extension()) path += ".txt";
        return path.string();
    };
    // The text goes in as an argument of "%s", so a percent sign in a file name or message is not
    // read as a format.
    m_showError = [](const std::string& text) { XMessageBox(kMbIconInformation, "%s", text.c_str()); };
}

bool CAttributExportPart::OnViewCommand(int command) {
    switch (kAttributExportCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    // A probe is answered with true, and nothing is run.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // Whatever the table lets through that is not the multimedia command runs as the block
    // attribute export; a third command in the table would need its own case here.
    Run(command == kCmdMultimedia);
    return true;
}

void CAttributExportPart::Run(bool multimedia) {
    CExportAttributsFormat format(multimedia ? ".mul" : ".atb");
    std::string name;
    if (multimedia)
        ReadKeyExportMultimediaFormat(name);
    else
        ReadKeyExportAttributsFormat(name);
    format.m_strName = name;
    if (!m_editDefinition || !m_editDefinition(format)) return;
    // The name is stored before the file is asked for, so cancelling the file question still keeps
    // the definition just accepted.
    if (multimedia)
        WriteKeyExportMultimediaFormat(format.m_strName);
    else
        WriteKeyExportAttributsFormat(format.m_strName);
    const std::optional<std::string> file =
        m_askFile ? m_askFile(multimedia ? "Multimedia (*.txt *.csv)" : "Attribut (*.txt *.csv)")
                  : std::nullopt;
    if (!file) return;
    // This is a copy of the list's pointers; the entities themselves still belong to the drawing.
    const std::vector<XEntity*> entities = DrawingOf(&m_doc)->GetEntityList().Items();
    // The status bar and the wait cursor belong to a windowed application.
    std::optional<XStatusBarProgress> progress;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progress.emplace();
        progress->SetWaitCursor();
    }
    // Returning false asks the export to stop. 25 done of 200 shows 12 percent, and a total of
    // zero shows 100 instead of dividing by zero. Without a windowed application the step returns
    // true at once, so Escape is not looked at.
    const XAttributExportProgress step = [&progress](std::size_t done, std::size_t total) {
        if (!progress) return true;
        progress->SetPercent(total ? static_cast<int>(done * 100 / total) : 100);
        // Escape, confirmed, stops the export before anything is written.
        return !CheckUserAbort();
    };
    std::string error;
    const bool written =
        multimedia ? ExportMultimediaAttributes(format, entities, DrawingOf(&m_doc), *file, &error, step)
                   : ExportBlockAttributes(format, entities, DrawingOf(&m_doc), *file, &error, step);
    if (progress) progress->RestoreCursor();
    // A false result with an empty error text ends without a message.
    if (!written && !error.empty() && m_showError) m_showError(error);
}
