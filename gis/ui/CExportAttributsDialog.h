// An attribute-export definition chosen and edited: its name among the
// definition files of the configuration folder, its description, separator
// and string delimiter, and its lines. Each name typed or chosen loads the
// definition of that name (or starts a new one keeping the lines); OK saves
// the definition under the name.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>

class CExportAttributsFormat;
class CKestDoc;
class CLigneDef;
class QComboBox;
class QListWidget;

class CExportAttributsDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 859;
    enum Control : int {
        kName = 1198,
        kDescription = 1200,
        kTab = 1204,
        kSpace = 1205,
        kComma = 1206,
        kSemicolon = 1207,
        kParticular = 4118,
        kParticularText = 1208,
        kDelimiter = 1209,
        kDeleteFile = 40,
        kLines = 1173,
        kAdd = 3578,
        kRemove = 3538,
        kModify = 2410,
    };

    CExportAttributsDialog(CKestDoc* doc, CExportAttributsFormat& format, QWidget* parent = nullptr);
    ~CExportAttributsDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // A name typed or chosen: the save question when the lines changed,
    // then the definition of that name, or a new one keeping the lines.
    void OnNameChanged(const std::string& name);
    bool IsModified() const { return m_bModified; }
    QComboBox* NameCombo() const;
    QListWidget* LineList() const;

    // Edits one line; the line editor by default, a test's stand-in else.
    std::function<bool(CLigneDef& line)> m_editLine;
    // Asks for the name to save a nameless definition under; empty: no save.
    std::function<std::string()> m_askName;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillNameCombo(const std::string& name);
    void LoadByName(const std::string& name);
    void RefreshLines();
    void ShowFields();
    void ReadFields();
    bool SaveDefinition(const std::string& name);
    void OnDeleteFile();
    void OnAdd();
    void OnModify();
    void OnRemove();

    CKestDoc* m_pDoc;
    CExportAttributsFormat& m_format;
    bool m_bModified = false;
    bool m_bFilling = false;
};

// Shows the definition dialog on the definition; true when closed with OK
// (the definition then saved under its name).
bool ExportAttributs(CExportAttributsFormat& format, CKestDoc* doc = nullptr, QWidget* parent = nullptr);
