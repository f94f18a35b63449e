// From what the user asks help on to the page of the help that shows it.
//
// The help is a folder of HTML pages, "aide" in the program folder: one page
// "<topic>.html" per topic and "index.html" as its table of contents, opened
// in the user's browser. A request carries a help context id in one of six
// ranges (commands from 0x10000, windows from 0x20000, ... up to 0x60000);
// the topic numbers belong to the help project, so the two tables that lead
// from a context to its topic are data compiled into the program
// (frame/help/*.txt). A context without a topic opens the table of contents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace help {

inline constexpr std::uint32_t kBases[] = {0x60000, 0x50000, 0x40000, 0x30000, 0x20000, 0x10000};
inline constexpr std::uint32_t kCommandBase = 0x10000;
inline constexpr std::uint32_t kResourceBase = 0x20000;
inline constexpr std::uint32_t kSharedBase = 0x60000;
// The ribbon element ids that many categories share: their help depends on
// the category.
inline constexpr std::uint32_t kFirstSharedElement = 32957;
inline constexpr std::uint32_t kLastSharedElement = 33057;

// The topic of a context, none for the table of contents.
std::optional<int> TopicOf(std::uint32_t context);
// The help context of a shared element in the active category, 0 without one.
std::uint32_t SharedElementContext(std::int32_t categoryId, std::uint32_t elementId);
// The page of a topic in the help folder (the table of contents for none).
std::filesystem::path PageOf(const std::filesystem::path& folder, std::optional<int> topic);

} // namespace help
