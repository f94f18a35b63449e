// The drawing view's attribute exports: the block attribute export and the
// multimedia export. Each shows the definition dialog on the definition
// last used, remembers the name chosen and writes the file asked for.
#pragma once

#include "view/CCadView.h"

#include <functional>
#include <optional>
#include <string>

class CExportAttributsFormat;
class CKestDoc;
class QWidget;

class CAttributExportPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "AttributExport";
    static constexpr int kCmdBlockAttributes = 34250;
    static constexpr int kCmdMultimedia = 34725;

    CAttributExportPart(CKestDoc& doc, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

    // The definition dialog (ExportAttributs); true on OK.
    std::function<bool(CExportAttributsFormat&)> m_editDefinition;
    // The output file for a save filter; nothing on Cancel.
    std::function<std::optional<std::string>(const std::string& filter)> m_askFile;
    // A failure shown to the user.
    std::function<void(const std::string&)> m_showError;

private:
    void Run(bool multimedia);

    CKestDoc& m_doc;
    QWidget* m_pWindow;
};
