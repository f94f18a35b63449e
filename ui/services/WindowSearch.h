// Finding a window below another by its text, as the instrument links find
// the windows of a companion program's dialogs.
#pragma once

#include <QString>

class QWidget;

// Depth first, in the children's order: a child whose text (its first 255
// characters) equals title ignoring case; otherwise its own children before
// the next sibling. Null when nothing matches.
QWidget* FindChildWindowByTitle(const QWidget* parent, const QString& title);
