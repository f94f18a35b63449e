// The desktop icon theme's pictures for the generic actions of the ribbon.
//
// Opening, saving, copying, undoing or zooming look the same in every
// program of the desktop, so those buttons take the installed theme's
// pictures (Breeze, package breeze-icon-theme) instead of our own. Each one
// is read once at start-up and registered in the icon cache under the
// button's resource id; an id whose file is missing or unreadable keeps the
// program's own picture, so a machine without the theme still shows one on
// every button.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace theme_icons {

// The theme's folder as Debian installs it.
std::filesystem::path DefaultFolder();
// The resource ids given to the theme and the action names they take.
const std::vector<std::pair<unsigned, std::string>>& Table();
// The SVG text of the action of that name, its colour-scheme class resolved
// (the SVG renderer does not follow "currentColor"); empty when missing.
std::string ReadAction(const std::filesystem::path& folder, const std::string& name);
// Registers every action found under folder; returns how many were.
int Register(const std::filesystem::path& folder = DefaultFolder());

} // namespace theme_icons
