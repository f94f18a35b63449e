// The windows and surface commands the polyline tool opens for a selected
// polyline or surface, installed into the tool at start-up.
#pragma once

void InstallPolyToolDialogs();
