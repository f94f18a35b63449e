// The choice of one line of a text list (a caster's source table): the
// lines are shown as the list's elements cut them, and OK gives the chosen
// line's index and its second ";"-separated field (a mount point's name).
// OK with no line chosen counts as Annuler.
#pragma once

#include "ui/GModalDialog.h"

#include <string>
#include <vector>

class CLookupStringArrayDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 454;
    static constexpr int kListId = 1173;

    // index: the line selected at the start (-1 none), then the chosen one.
    CLookupStringArrayDialog(const std::vector<std::string>& lines, const std::string& title,
                             std::string& result, int& index, QWidget* parent = nullptr);

    bool ValidateData() override;

protected:
    bool OnInitDialog() override;

private:
    std::vector<std::string> m_lines;
    std::string m_title;
    std::string& m_result;
    int& m_index;
};

// Installs the choice of a mount point in the caster's source table.
void InstallSourceTableChooser();
