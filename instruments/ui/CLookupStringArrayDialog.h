// The choice of one of a caster's mount points in its source table: only
// the stream rows are offered, each by its mount point, identifier and
// format, and OK gives the chosen row's index among them and its mount
// point. OK with no row chosen counts as Annuler.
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
