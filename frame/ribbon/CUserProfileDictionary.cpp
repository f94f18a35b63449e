#include "frame/ribbon/CUserProfileDictionary.h"

#include "platform/archive/Archive.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Folders.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

KST_IMPLEMENT_SERIAL(CButtonProfile, "CButtonProfile", 1)
KST_IMPLEMENT_SERIAL(CCategoryProfile, "CCategoryProfile", 1)
KST_IMPLEMENT_SERIAL(CUserProfile, "CUserProfile", 1)

namespace {

// Version 1 files lack the customisable bytes. The archive's file version
// carries the version of the profile file while it is read or written.
bool HasCustomizable(const platform::Archive& ar) {
    return ar.FileVersion() >= 2;
}

// A null record in an array stands for nothing: it is dropped.
template <class T> void DropNulls(std::vector<std::unique_ptr<T>>& items) {
    std::erase_if(items, [](const std::unique_ptr<T>& p) { return !p; });
}

std::uint8_t ReadFlag(platform::Archive& ar) {
    return ar.ReadU8() != 0 ? 1 : 0;
}

} // namespace

void CButtonProfile::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteI32(m_nTextId);
        ar.WriteU8(m_bVisible);
        if (HasCustomizable(ar)) ar.WriteU8(m_bCustomizable);
    } else {
        m_nTextId = ar.ReadI32();
        m_bVisible = ReadFlag(ar);
        if (HasCustomizable(ar)) m_bCustomizable = ReadFlag(ar);
    }
}

void CCategoryProfile::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteI32(m_nCategoryId);
        ar.WriteU8(m_bVisible);
        if (HasCustomizable(ar)) ar.WriteU8(m_bCustomizable);
        ar.WriteObjectArray(m_arButtons);
    } else {
        m_nCategoryId = ar.ReadI32();
        m_bVisible = ReadFlag(ar);
        if (HasCustomizable(ar)) m_bCustomizable = ReadFlag(ar);
        ar.ReadObjectArray(m_arButtons);
        DropNulls(m_arButtons);
    }
}

CButtonProfile* CCategoryProfile::AddButtonProfile(std::uint32_t commandId, std::int32_t textId,
                                                   std::int32_t smallImage, std::int32_t largeImage,
                                                   std::uint8_t visible, std::int32_t /*placement*/,
                                                   std::int32_t iconId, std::int32_t /*smallIconId*/) {
    // A button read from the file knows only its text: the first registration
    // of that text that no other button of this run has claimed takes it.
    CButtonProfile* match = nullptr;
    for (const auto& b : m_arButtons) {
        if (b->m_nTextId != textId) continue;
        if (b->m_bKnown && b->m_nCommandId == commandId) {
            match = b.get();
            break;
        }
        if (!b->m_bKnown && !match) match = b.get();
    }
    if (!match) {
        m_arButtons.push_back(std::make_unique<CButtonProfile>());
        match = m_arButtons.back().get();
        match->m_nTextId = textId;
        match->m_bVisible = visible;
    }
    match->m_nCommandId = commandId;
    match->m_nSmallImage = smallImage;
    match->m_nLargeImage = largeImage;
    match->m_nIconId = iconId;
    match->m_bKnown = 1;
    return match;
}

CButtonProfile* CCategoryProfile::FindButton(std::uint32_t commandId) const {
    for (const auto& b : m_arButtons)
        if (b->m_nCommandId == commandId) return b->m_bVisible ? b.get() : nullptr;
    return nullptr;
}

bool CCategoryProfile::HasIcons() const {
    return std::any_of(m_arButtons.begin(), m_arButtons.end(),
                       [](const auto& b) { return b->m_nIconId >= 0; });
}

std::int32_t CCategoryProfile::GetMaxImage() const {
    std::int32_t n = -1;
    for (const auto& b : m_arButtons)
        n = std::max({n, b->m_nSmallImage, b->m_nLargeImage});
    return n;
}

std::vector<int> CCategoryProfile::ImageIds(bool large) const {
    std::vector<int> ids(static_cast<std::size_t>(GetMaxImage() + 1), -1);
    for (const auto& b : m_arButtons) {
        const std::int32_t cell = large ? b->m_nLargeImage : b->m_nSmallImage;
        if (b->m_nIconId >= 0 && cell >= 0) ids[static_cast<std::size_t>(cell)] = b->m_nIconId;
    }
    return ids;
}

void CUserProfile::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteObjectArray(m_arCategories);
    } else {
        m_strName = ar.ReadString();
        ar.ReadObjectArray(m_arCategories);
        DropNulls(m_arCategories);
    }
}

CCategoryProfile* CUserProfile::AddCategoryProfile(std::int32_t categoryId, std::uint32_t imageResId,
                                                   std::uint8_t visible, std::int32_t /*placement*/,
                                                   std::uint8_t customizable) {
    CCategoryProfile* c = GetCategory(categoryId);
    if (!c) {
        m_arCategories.push_back(std::make_unique<CCategoryProfile>());
        c = m_arCategories.back().get();
        c->m_nCategoryId = categoryId;
        c->m_bVisible = visible;
        c->m_bCustomizable = customizable;
    }
    c->m_nImageResId = imageResId;
    c->m_bKnown = 1;
    return c;
}

CCategoryProfile* CUserProfile::FindCategory(std::int32_t categoryId) const {
    CCategoryProfile* c = GetCategory(categoryId);
    return c && c->m_bVisible ? c : nullptr;
}

CCategoryProfile* CUserProfile::GetCategory(std::int32_t categoryId) const {
    for (const auto& c : m_arCategories)
        if (c->m_nCategoryId == categoryId) return c.get();
    return nullptr;
}

CUserProfileDictionary::CUserProfileDictionary() : m_pCurrentProfile(&m_defaultProfile) {
    // The default profile serves from the start, before any file is read.
    RegisterAllCategories(m_defaultProfile);
}

CUserProfileDictionary& GetUserProfiles() {
    static CUserProfileDictionary dictionary;
    return dictionary;
}

void CUserProfileDictionary::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.SetFileVersion(kVersion);
        ar.WriteI32(-kVersion);
        ar.WriteI32(m_nCurrent);
        ar.WriteObjectArray(m_arProfiles);
        return;
    }
    m_bLaterVersion = false;
    const std::int32_t first = ar.ReadI32();
    if (first >= -1) {
        m_nVersion = 1;
        m_nCurrent = first;
    } else {
        // -v, counted without overflow for the most negative value.
        m_nVersion = first == INT32_MIN ? INT32_MAX : -first;
        if (m_nVersion > kVersion) {
            m_bLaterVersion = true;
            m_nCurrent = -1;
            if (m_beep) m_beep();
            return;
        }
        m_nCurrent = ar.ReadI32();
    }
    ar.SetFileVersion(static_cast<std::uint16_t>(m_nVersion));
    ar.ReadObjectArray(m_arProfiles);
    DropNulls(m_arProfiles);
}

bool CUserProfileDictionary::ReadBytes(std::string bytes) {
    m_arProfiles.clear();
    m_nCurrent = -1;
    platform::Archive ar(std::move(bytes));
    try {
        Serialize(ar);
    } catch (const platform::ArchiveError& e) {
        std::fprintf(stderr, "kestrane: %s: %s (erreur %d); profil par défaut\n", kFileName, e.what(),
                     e.CauseNumber());
        m_arProfiles.clear();
        m_nCurrent = -1;
        SelectCurrent();
        return false;
    }
    SelectCurrent();
    return true;
}

std::string CUserProfileDictionary::WriteBytes() const {
    platform::Archive ar;
    const_cast<CUserProfileDictionary*>(this)->Serialize(ar);
    return ar.Bytes();
}

void CUserProfileDictionary::SelectCurrent() {
    if (m_nCurrent >= 0 && static_cast<std::size_t>(m_nCurrent) < m_arProfiles.size())
        m_pCurrentProfile = m_arProfiles[static_cast<std::size_t>(m_nCurrent)].get();
    else
        m_pCurrentProfile = &m_defaultProfile;
}

std::filesystem::path CUserProfileDictionary::UserFolder() {
    return platform::folders::UserConfig() / "Quorvane";
}

void CUserProfileDictionary::Load(const std::filesystem::path& folder,
                                  const std::filesystem::path& fallback) {
    m_arProfiles.clear();
    m_nCurrent = -1;
    m_bLaterVersion = false;
    std::error_code ec;
    const bool own = std::filesystem::exists(folder / kFileName, ec);
    std::ifstream in((own || fallback.empty() ? folder : fallback) / kFileName, std::ios::binary);
    const bool damaged =
        in && !ReadBytes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    SelectCurrent();
    UpdateProfiles();
    // A damaged file is replaced at the next save, changed or not.
    m_strStoredBytes = damaged ? std::string() : WriteBytes();
}

bool CUserProfileDictionary::Save(const std::filesystem::path& folder) const {
    const std::filesystem::path file = folder / kFileName;
    if (m_bLaterVersion) {
        std::fprintf(stderr, "kestrane: %s est d'une version plus récente: il n'est pas remplacé\n",
                     file.string().c_str());
        return false;
    }
    std::string bytes = WriteBytes();
    // Nothing changed: the file they came from (the program folder's, or
    // none) stays as it is.
    if (bytes == m_strStoredBytes) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!platform::WriteFileReplacing(file, bytes)) {
        std::fprintf(stderr, "kestrane: impossible d'écrire %s\n", file.string().c_str());
        return false;
    }
    m_strStoredBytes = std::move(bytes);
    return true;
}

void CUserProfileDictionary::UpdateProfiles() {
    for (const auto& profile : m_arProfiles) {
        for (const auto& c : profile->m_arCategories) {
            c->m_bKnown = 0;
            for (const auto& b : c->m_arButtons)
                b->m_bKnown = 0;
        }
        RegisterAllCategories(*profile);
        std::erase_if(profile->m_arCategories, [](const auto& c) { return !c->m_bKnown; });
        for (const auto& c : profile->m_arCategories)
            std::erase_if(c->m_arButtons, [](const auto& b) { return !b->m_bKnown; });
    }
    RegisterAllCategories(m_defaultProfile);
}
