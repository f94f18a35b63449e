// The GIS tables' windows behind the codification's hooks, installed once
// at start-up: the point-code dialog's and the code table's GIS tables, and
// the editor of a GIS import rule.
#pragma once

void InstallGisTableWindows();
