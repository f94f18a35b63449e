// The drawing commands of the surfaces that the application routes: the
// mesh of field-book points and the two volume commands started with no
// surface, and the drawing's operations on the site.
#pragma once

#include <cstdint>

class CKestDoc;
class QWidget;

inline constexpr std::uint32_t kCommandMaillage = 6154;
inline constexpr std::uint32_t kCommandCubatureSeuil = 6192;
inline constexpr std::uint32_t kCommandCubature2MNT = 6194;

// Runs the command; false for an id that is not one of these (or no document).
bool RunSurfaceCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent);
// Makes these commands the site's (document/XSiteCommands.h), each adding
// its drawing as one undo step; and the drawing's point extraction, text
// styles and text conversions the site's operations, asked before the
// active view.
void RegisterSurfaceCommands();
