// "Remplacer objets topographiques": the list of "OLD > NEW" code pairs the
// coded objects are re-coded by, built by hand or loaded from a ".cco" list
// of the configuration folder, and saved there.
#pragma once

#include "ui/GModalDialog.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDialogRemplacerCode : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 9249;
    static constexpr int kList = 1169, kOld = 11099, kNew = 11088, kAdd = 3578, kRemove = 3538, kLoad = 2125,
                         kSave = 1441;
    // The pairs are shown at opening and given back, in list order, on OK.
    explicit CDialogRemplacerCode(std::vector<std::string>& pairs, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The list files are asked through these (tests answer them); unset,
    // the system's file dialogs in the configuration folder.
    using FileAsker = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;
    static void SetFileAskers(FileAsker open, FileAsker save);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    void ShowPairs();
    void OnAdd();
    void OnRemove();
    void OnLoad();
    void OnSave();

    std::vector<std::string>& m_pairs;
    std::vector<std::string> m_edited;
};
