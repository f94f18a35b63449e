// The small dialogs the field book's commands ask their values in. Each
// edits the caller's variables, and only on OK; the dialogs that check a
// text (a point, a point list) keep themselves open, after the parser's own
// message, until it reads.
#pragma once

#include "fieldbook/ui/CCalculSurfaceDialog.h"
#include "fieldbook/ui/CChangementBaseDialog.h"
#include "fieldbook/ui/CCodeDialog.h"
#include "fieldbook/ui/CCstePrismeDialog.h"
#include "fieldbook/ui/CHomothetieDialog.h"
#include "fieldbook/ui/CHpDialog.h"
#include "fieldbook/ui/CNewListeImplantationDialog.h"
#include "fieldbook/ui/CNomStationDialog.h"
#include "fieldbook/ui/CRemplacerCodeDialog.h"
#include "fieldbook/ui/CRotationDialog.h"
#include "fieldbook/ui/CSelectionDialog.h"
#include "fieldbook/ui/CTrierViseesDialog.h"
#include "fieldbook/ui/FieldBookAsks.h"
