// The editing of the coordinate-system table ("Gps.cfg"), for the windows
// that offer it beside their choice of a system.
#pragma once

class QWidget;

// Runs the table's editor; true when it closed with OK. The table may have
// changed either way (deletions are saved at once): callers read it again.
bool EditProjectionTable(QWidget* parent);
