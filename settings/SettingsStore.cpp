#include "settings/SettingsStore.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <cstdio>

namespace {

platform::Registry& Store() { return platform::Registry::User(); }

bool ValidRoot(int root) { return root >= 0 && root <= 2; }

} // namespace

char CleanKeyChar(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<char>(c);
    switch (c) {
    case ' ': case '\'': case '-': case '.': case '\\': case '{': case '}':
        return static_cast<char>(c);
    case U'à': case U'â': return 'a';
    case U'ç': return 'c';
    case U'è': case U'é': case U'ê': return 'e';
    case U'î': return 'i';
    case U'ô': return 'o';
    case U'ù': case U'û': return 'u';
    default: return '_';
    }
}

std::optional<std::string> ExpandKeyPath(std::string_view path, int root) {
    std::string raw;
    if (path.starts_with(".\\")) {
        // The application key name always comes from the program's own table.
        const std::string& appKey = GetString(5016, true);
        if (appKey.empty()) return std::nullopt;
        if (root == settings::kCurrentUser || root == settings::kLocalMachine) raw = "Software\\Quorvane\\";
        raw += appKey;
        raw += path.substr(1);
    } else {
        raw = path;
    }
    std::string cleaned;
    cleaned.reserve(raw.size());
    for (size_t pos = 0; pos < raw.size();) cleaned += CleanKeyChar(platform::text::NextCodePoint(raw, pos));
    if (cleaned.size() > settings::kMaxKeyPath) return std::nullopt;
    return cleaned;
}

std::optional<XKeyPath> ExpandKeyPathSplit(std::string_view path, int root) {
    auto full = ExpandKeyPath(path, root);
    if (!full) return std::nullopt;
    XKeyPath out;
    auto cut = full->rfind('\\');
    if (cut == std::string::npos) {
        out.key = std::move(*full);
    } else {
        out.key = full->substr(0, cut);
        std::string name = full->substr(cut + 1);
        if (!name.empty()) out.value = std::move(name);
    }
    return out;
}

bool ReadKeyString(std::string_view path, std::string& dest, size_t bufferSize, std::string_view defaultText,
                   int root) {
    // The default is cut like a text copied into a buffer of bufferSize bytes.
    dest.clear();
    if (bufferSize > 0) {
        size_t room = bufferSize - 1;
        for (size_t pos = 0; pos < defaultText.size() && room > 0; --room) {
            size_t start = pos;
            platform::text::NextCodePoint(defaultText, pos);
            dest.append(defaultText.substr(start, pos - start));
        }
    }
    auto kp = ExpandKeyPathSplit(path, root);
    if (!kp || !ValidRoot(root)) return false;
    auto value = Store().Query(root, kp->key, kp->value.value_or(""));
    if (!value || value->type != platform::RegistryType::String) return false;
    std::string text = value->data;
    // A value written without its terminating zero reads the same; one with
    // a zero inside ends there.
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (platform::text::CharCount(text) + 1 > bufferSize) return false;
    dest = std::move(text);
    return true;
}

double ReadKeyDouble(std::string_view path, int root) {
    std::string text;
    ReadKeyString(path, text, 80, "", root);
    return platform::text::ToDouble(text);
}

bool WriteKeyString(std::string_view path, std::string_view text, int root) {
    auto kp = ExpandKeyPathSplit(path, root);
    if (!kp || !ValidRoot(root)) {
        std::fprintf(stderr, "kestrane: setting %.*s not written: the path cannot be expanded\n",
                     static_cast<int>(path.size()), path.data());
        return false;
    }
    // The store logs its own failures.
    return Store().Set(root, kp->key, kp->value.value_or(""), {platform::RegistryType::String, std::string(text)});
}

bool FlushSettingsStore() {
    return Store().Checkpoint();
}

bool WriteKeyShort(std::string_view path, std::int16_t value, int root) {
    return WriteKeyString(path, platform::text::Format("%d", value), root);
}

bool WriteKeyLong(std::string_view path, std::int32_t value, int root) {
    return WriteKeyString(path, platform::text::Format("%ld", static_cast<long>(value)), root);
}

bool WriteKeyDouble(std::string_view path, double value, int root) {
    return WriteKeyString(path, platform::text::Format("%lf", value), root);
}

bool KeyValueExists(std::string_view path, int root) {
    auto kp = ExpandKeyPathSplit(path, root);
    if (!kp || !ValidRoot(root)) return false;
    return Store().Query(root, kp->key, kp->value.value_or("")).has_value();
}

bool EnumSubKey(std::string_view path, size_t index, std::string& name, size_t nameSize, int root) {
    name.clear();
    auto key = ExpandKeyPath(path, root);
    if (!key || !ValidRoot(root)) return false;
    auto sub = Store().SubKey(root, *key, index);
    if (!sub || sub->size() + 1 > nameSize) return false;
    name = std::move(*sub);
    return true;
}

bool DeleteKeyPath(std::string_view path, int root) {
    auto kp = ExpandKeyPathSplit(path, root);
    if (!kp || !ValidRoot(root)) return false;
    if (!kp->value) return Store().KeyExists(root, kp->key);
    return Store().DeleteSubKey(root, kp->key, *kp->value) != platform::Registry::DeleteResult::NoParent;
}
