// The text import and export assistants: five pages of one dialog in which
// the surveyor chooses, creates, edits or deletes a named text format and
// the data file, over a preview that shows the file's lines (import) or the
// record built from the current values (export) cut into columns.
#pragma once

#include "grids/data/XTextFormat.h"
#include "grids/ui/GAssistant.h"
#include "ui/services/XListOwnerDraw.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class XAssistantText;

// The preview list: one row per line, drawn in columns.
class XListText : public XListOwnerDraw {
public:
    explicit XListText(XAssistantText& owner, QWidget* parent);
    void DrawLine(QPainter& painter, const QRect& rect, std::uintptr_t data) override;
    // The columns' left and right edges in pixels, at most 75.
    std::vector<std::pair<int, int>> ColumnEdges() const;
    // The column a click at x selects, -1 for none.
    int ColumnAt(int x) const;

    bool m_bSelection = false;
    bool m_bTitleRow = false;
    int m_nCharWidth = 8;
    int m_nSelected = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    XAssistantText& m_owner;
};

class XListImport : public XListText {
public:
    using XListText::XListText;
};

class XListExport : public XListText {
public:
    using XListText::XListText;
};

class XAssistantText : public GAssistant {
public:
    static constexpr unsigned kTemplate = 5099;
    static constexpr unsigned kImportGroups = 5100, kExportGroups = 5106;
    static constexpr int kPageName = 0, kPageKind = 1, kPageFixed = 2, kPageDelimited = 3, kPageFields = 4;

    XAssistantText(bool exporting, QWidget* parent, XTextFormat& format,
                   const std::vector<std::string>& choices, const std::string& dataFile, XDico* dico);
    ~XAssistantText() override;

    int GetNextPage(int page) override;
    int GetPreviousPage(int page) override;
    bool ShowPage(int page) override;
    void OnFieldChange(unsigned controlId, unsigned extra) override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The format combo box changed (its selected entry or its text).
    void OnFormatName(const std::string& name);
    void OnDelete();
    // "&abc": the format name typed on the on-screen keyboard.
    void OnKeyboard();
    void OnBrowse();
    // What "Parcourir..." asks, in place of the file dialogs (tests); none: the dialogs.
    using BrowseResponder = std::function<std::optional<std::string>(bool save)>;
    static void SetBrowseResponder(BrowseResponder responder);
    // A column of the preview was clicked.
    void SelectColumn(int column);
    void FillPreview();
    // One preview row's text: the file's line at the offset, or the built record.
    std::string RowText(std::uintptr_t data);

    XTextFormat& m_format;
    XDico* m_pDico;
    const std::vector<std::string>& m_choices;
    bool m_bExport;
    bool m_bModified = false;
    XListText* m_pPreview = nullptr;

    // The dialog's copies of the format.
    std::string m_strName, m_strDescription, m_strFile, m_strFieldName, m_strColumnFormat;
    std::string m_strOwn, m_strDelimiter, m_strComment;
    std::int32_t m_nFixed = 0, m_nOem = 0, m_nUpper = 0, m_nFirstLine = 1, m_nWidth = 5, m_nSeparators = 1,
                 m_nOptions = 0, m_nTitle = 1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Every field read back from its control but the two radio buttons,
    // which share one value and are read only when clicked.
    void ReadControls();
    void TakeFormat();
    void GiveFormat();
    void LoadOrReset(const std::string& name);
    void ShowColumn();
    void FillNames();
    QComboBox* NameCombo() const;

    std::vector<std::string> m_fieldChoices;
    std::string m_strOpenFile;
    bool m_bRefresh = true;
};

int RunImportAssistant(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                       const std::string& dataFile);
int RunExportAssistant(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                       XDico& dico);

class XAssistantImport : public XAssistantText {
public:
    XAssistantImport(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                     const std::string& dataFile)
        : XAssistantText(false, parent, format, choices, dataFile, nullptr) {}
};

class XAssistantExport : public XAssistantText {
public:
    XAssistantExport(QWidget* parent, XTextFormat& format, const std::vector<std::string>& choices,
                     XDico& dico)
        : XAssistantText(true, parent, format, choices, format.m_strDataPath, &dico) {}
};
