// The windows of the drawing view's selections by code, observations,
// criterion and shapefile attributes, installed in the part's hooks.
#pragma once

class CCadView;
class CKestDoc;
class CSelectionCommandsPart;
class QWidget;

void InstallSelectionDialogs(CSelectionCommandsPart& part, CKestDoc& doc, CCadView& view, QWidget* parent);
