// The field book's checks that the ribbon reaches whatever window is
// active: the double points and the check of the field book, each run on
// the current site.
#pragma once

// Makes them the site's operations (document/XSiteCommands.h), asked before
// the active view.
void RegisterFieldBookCheckCommands();
