// What a site asks of the user through the surfaces' hooks, in dialogs over
// parent: the attributes of inserted blocks, the drawing generation, the
// vertex numbering, the profiles.
#pragma once

class CKestDoc;
class QWidget;

void InstallSurfaceDialogs(CKestDoc& doc, QWidget* parent);
