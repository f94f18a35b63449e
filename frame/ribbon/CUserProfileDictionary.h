// The ribbon's user profiles: for every category and every button of the
// ribbon, whether the user wants it shown.
//
// The program defines which categories and buttons exist (the registrations,
// RegisterAllCategories); a profile only keeps the user's choices about them.
// Profiles are stored in "UserProfiles.rsc" of the user's settings folder
// (the program folder's file serves until the user has one of their own),
// read at start-up before the main window exists and written at exit when
// they changed. The
// built-in default profile ("Aucun" in the profiles dialog) is never stored:
// it is rebuilt from the registrations at every start.
//
// A category is known by its name's string id; a button by its command id
// together with its text id (one command may appear twice under two texts).
// The file keeps only the text id of a button: a stored button finds its
// registration again by that id, and the registration gives it back its
// command, images and icon.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CButtonProfile : public platform::Serializable {
    KST_DECLARE_SERIAL(CButtonProfile)
public:
    void Serialize(platform::Archive& ar) override;

    std::uint32_t m_nCommandId = 0;
    std::int32_t m_nTextId = 0;
    std::int32_t m_nSmallImage = -1;
    std::int32_t m_nLargeImage = -1;
    std::uint8_t m_bVisible = 1;
    std::uint8_t m_bKnown = 0;
    std::uint8_t m_bCustomizable = 1;
    std::int32_t m_nIconId = -1;
};

class CCategoryProfile : public platform::Serializable {
    KST_DECLARE_SERIAL(CCategoryProfile)
public:
    void Serialize(platform::Archive& ar) override;

    // The button of that command and text, refreshed, or a new one at the
    // end; the stored choices of a matching button are kept.
    CButtonProfile* AddButtonProfile(std::uint32_t commandId, std::int32_t textId, std::int32_t smallImage,
                                     std::int32_t largeImage, std::uint8_t visible, std::int32_t placement,
                                     std::int32_t iconId, std::int32_t smallIconId);
    // The first button of the command when it is visible, else null (a later
    // visible one does not count).
    CButtonProfile* FindButton(std::uint32_t commandId) const;
    bool HasIcons() const;
    // The greatest image index of the buttons, -1 without any.
    std::int32_t GetMaxImage() const;
    // The picture of each cell of the large or small strip, -1 for a cell
    // that no button draws.
    std::vector<int> ImageIds(bool large) const;

    std::int32_t m_nCategoryId = 0;
    std::uint32_t m_nImageResId = 0;
    std::vector<std::unique_ptr<CButtonProfile>> m_arButtons;
    std::uint8_t m_bVisible = 1;
    std::uint8_t m_bKnown = 0;
    std::uint8_t m_bCustomizable = 1;
};

class CUserProfile : public platform::Serializable {
    KST_DECLARE_SERIAL(CUserProfile)
public:
    void Serialize(platform::Archive& ar) override;

    // The category of that id, its image refreshed, or a new one at the end.
    CCategoryProfile* AddCategoryProfile(std::int32_t categoryId, std::uint32_t imageResId,
                                         std::uint8_t visible, std::int32_t placement,
                                         std::uint8_t customizable);
    // Present and visible, else null: a hidden category is not built.
    CCategoryProfile* FindCategory(std::int32_t categoryId) const;
    // Present, visible or not.
    CCategoryProfile* GetCategory(std::int32_t categoryId) const;

    std::string m_strName;
    std::vector<std::unique_ptr<CCategoryProfile>> m_arCategories;
};

// Every category and button the program defines, added to or refreshed in
// the profile in the registration order.
void RegisterAllCategories(CUserProfile& profile);

class CUserProfileDictionary {
public:
    static constexpr const char* kFileName = "UserProfiles.rsc";
    // The version written today; a file's version is read from its first value.
    static constexpr std::int32_t kVersion = 2;

    CUserProfileDictionary();
    CUserProfileDictionary(const CUserProfileDictionary&) = delete;
    CUserProfileDictionary& operator=(const CUserProfileDictionary&) = delete;

    // Reads the file of the folder when there is one, then reconciles every
    // profile with the registrations. A damaged file is read no further than
    // its fault: the profiles are dropped, the fault logged, the default
    // profile serves.
    // Without a file in the folder, the fallback folder's is read.
    void Load(const std::filesystem::path& folder, const std::filesystem::path& fallback = {});
    // Writes version 2 through a temporary file renamed over the old one,
    // unless the profiles are as they were read or last written (true,
    // nothing written). A file of a later version that could not be read is
    // left as it is. False (and a line in the log) when that or a failure
    // left the profiles unwritten.
    bool Save(const std::filesystem::path& folder) const;
    // The user's settings folder, where the profiles are written.
    static std::filesystem::path UserFolder();
    // The whole file from bytes, as Load reads it (also the fuzzing entry):
    // false when the bytes are damaged; the profiles are then empty.
    bool ReadBytes(std::string bytes);
    std::string WriteBytes() const;

    // Registrations on every profile, dropping what the program no longer
    // defines; then on the default profile.
    void UpdateProfiles();
    // The current profile after m_nCurrent changed (an index out of range
    // gives the default profile).
    void SelectCurrent();

    std::int32_t m_nCurrent = -1;
    std::int32_t m_nVersion = kVersion;
    CUserProfile m_defaultProfile;
    CUserProfile* m_pCurrentProfile = nullptr;
    std::vector<std::unique_ptr<CUserProfile>> m_arProfiles;
    // Set when the last read met a later version than this program writes.
    bool m_bLaterVersion = false;
    // The system's default sound, played for a file of a later version.
    std::function<void()> m_beep;

private:
    // The bytes the profiles had when last read or written.
    mutable std::string m_strStoredBytes;

    void Serialize(platform::Archive& ar);
};

// The dictionary of the process.
CUserProfileDictionary& GetUserProfiles();
