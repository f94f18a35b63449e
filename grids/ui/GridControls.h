// The grid as a control of dialog templates: class "VexaGrid".
#pragma once

// Makes "VexaGrid" controls grids (over the kit's placeholder); once per run,
// after the kit registered its own controls.
void RegisterGridControls();
