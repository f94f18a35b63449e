// The part of a dialog, form view or pane that holds its entry fields and
// what is built on them.
//
// A template may declare fields in control captions ("Largeur~<LARG> P*8.3"
// binds the control to the dictionary variable LARG with width 8, 3
// decimals and the mask "*8.3", and shows "Largeur"), and tab-group controls
// whose pages are other templates, created inside the group and shown one at
// a time. The part also keeps the entry mode (0 browse, 1 browse without
// Sup, 2 modification, 3 creation), shown in the title and in which entry
// buttons are visible.
#pragma once

#include "ui/XControlGroup.h"
#include "ui/fields/GEntryFieldCluster.h"

#include "settings/XDico.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Dialog;
}

inline constexpr unsigned kModeBrowse = 0;
inline constexpr unsigned kModeBrowseNoDelete = 1;
inline constexpr unsigned kModeModification = 2;
inline constexpr unsigned kModeCreation = 3;

class XExtendedDialog : public GEntryFieldCluster {
public:
    XExtendedDialog() = default;
    virtual ~XExtendedDialog() = default;

    virtual void ShowGroup(unsigned groupId, unsigned value);
    virtual void DisplayFields(bool all);
    virtual unsigned GetFirstInvalidField();
    virtual int DisplayField(unsigned controlId);
    virtual unsigned CheckField(unsigned controlId);
    virtual int OnGroupCommand(std::uint32_t wParam, QWidget* sender);
    virtual void OnModeChanged(bool browse) {}

    void SetMode(QWidget* window, unsigned mode);
    unsigned GetMode() const { return m_nMode; }
    void AddGroup(unsigned groupId, unsigned value, bool first);
    int AddGroupControl(unsigned groupId, unsigned value, QWidget* control);
    const std::vector<std::unique_ptr<XControlGroup>>& Groups() const { return m_groups; }

    // Declares one field from a caption's specification (from the marker
    // on); attach is cleared by "P§". 0 when nothing is declared.
    int AddFieldFromText(unsigned controlId, GEntryFieldCluster& cluster, std::string_view specification,
                         bool& attach);

    // The set-up scans over the dialog's controls, in the order the dialog
    // base runs them.
    void RegisterGroups(platform::Dialog& dialog);
    void CreateGroupControls(platform::Dialog& dialog);
    void BindCaptionFields(platform::Dialog& dialog, char marker = '~');
    void SetCustomControlFont(platform::Dialog& dialog);
    void TranslateCaptions(platform::Dialog& dialog);

    XDico m_dico;
    unsigned m_nMode = 0;
    bool m_bDisplaying = false;
    int m_nChangingField = -1;
    std::optional<QFont> m_font;

protected:
    std::vector<std::unique_ptr<XControlGroup>> m_groups;
};
