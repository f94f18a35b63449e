#include "app/install/Install.h"

#include "app/install/Running.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "grids/ui/GridsAsks.h"
#include "grids/ui/KestArrayView.h"
#include "grids/ui/XTextFormatControls.h"

void InstallGrids() {
    InstallDataSourceDialog();
    InstallTextFormatFieldParser();
    // A grid's edits and its default sort reach the site's views.
    KestArrayView::SetUpdateSink([](KestArrayView& sender, int hint) {
        if (CKestDoc* doc = install::RunningDocument()) DrawingOf(doc)->UpdateAllViews(&sender, hint);
    });
}
