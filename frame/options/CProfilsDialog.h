// The ribbon profiles: the user keeps named profiles and chooses, for each,
// which categories the ribbon builds and which buttons each category shows;
// OK makes the chosen one current and has the ribbon rebuilt.
//
// The dialog works on a copy of the profiles: OK puts the copy back, new
// and deleted profiles included, and Annuler leaves the dictionary exactly
// as it was. The current profile always designates one that exists: a
// deleted current profile gives way to the default one, and deleting one
// before it keeps the same profile current. The dictionary reaches its file
// at exit, not here.
#pragma once

#include "frame/ribbon/CUserProfileDictionary.h"
#include "ui/GDialog.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QTreeWidget;

class CProfilsDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8622;
    enum Control : int {
        kProfiles = 4648,
        kNew = 22,
        kDelete = 23,
        kCategories = 4649,
        kRibbon = 4768,
        kButtons = 3937,
    };
    // The tree's pictures are cells of this side.
    static constexpr int kImageSide = 32;

    // rebuild: what OK asks of the main frame once the dictionary holds the
    // choices (nothing when empty).
    explicit CProfilsDialog(CUserProfileDictionary& dictionary, std::function<void()> rebuild = {},
                            QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The copies being edited, in their order.
    const std::vector<std::unique_ptr<CUserProfile>>& Profiles() const { return m_arProfiles; }
    CUserProfile* EditedProfile() const { return m_pProfile; }
    CCategoryProfile* EditedCategory() const { return m_pCategory; }
    // The index the dictionary takes on OK when nothing else is chosen.
    int CurrentIndex() const { return m_nCurrent; }
    // The strip the tree's pictures are cut from (null image for none).
    const QImage& TreeImages() const { return m_images; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* Combo(int id) const;
    QTreeWidget* Tree() const;
    void FillProfiles();
    void OnProfileChoice();
    void OnCategoryChoice();
    void Commit();
    void BuildImages(const CCategoryProfile& category);
    void OnNew();
    void OnDelete();

    CUserProfileDictionary& m_dictionary;
    std::function<void()> m_rebuild;
    std::vector<std::unique_ptr<CUserProfile>> m_arProfiles;
    int m_nCurrent = -1;
    int m_nSelected = 0;
    CUserProfile* m_pProfile = nullptr;
    CCategoryProfile* m_pCategory = nullptr;
    QImage m_images;
};

// A profile copied with all its categories and buttons.
std::unique_ptr<CUserProfile> CloneProfile(const CUserProfile& profile);

// The text of a button in the tree: the caption cut before its last
// backslash when it has one.
std::string ProfileButtonText(const std::string& caption);

// The profiles dialog over the process's dictionary.
int RunProfilsDialog(std::function<void()> rebuild);
