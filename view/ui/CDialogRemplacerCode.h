// "Remplacer objets topographiques": the list of replacements "OLD > NEW"
// the caller passes, edited with Ajouter and Supprimer, loaded from and
// saved to the lists of the configuration folder, and copied back in list
// order on OK.
#pragma once

#include "ui/GModalDialog.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

class CDialogRemplacerCode : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 9249;
    static constexpr unsigned kList = 1169, kOld = 11099, kNew = 11088, kAdd = 3578, kRemove = 3538,
                              kLoad = 2125, kSave = 1441;
    CDialogRemplacerCode(std::vector<std::string>& entries, QWidget* parent = nullptr);

    // The list file to load, and the name to save the list as (plain, in
    // the folder); nothing on Cancel. Without them the buttons do nothing.
    std::function<std::optional<std::filesystem::path>()> m_askListToLoad;
    std::function<std::optional<std::string>()> m_askListName;
    std::filesystem::path m_folder;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QListWidget* List() const;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    std::vector<std::string> Rows() const;
    void Show(const std::vector<std::string>& rows);
    std::vector<std::string>& m_entries;
};
