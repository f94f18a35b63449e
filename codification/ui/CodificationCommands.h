// The codification's command that the ribbon reaches whatever window is
// active: the loading of a codification into the current site.
#pragma once

// Makes it the site's operation (document/XSiteCommands.h), asked before the
// active view.
void RegisterCodificationCommands();
