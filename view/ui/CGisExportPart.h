// The drawing view's GIS exchange: "Export SIG" writes the survey's GIS
// tables as GIS files, "Charger données SIG" reads GIS files into the
// drawing; the questions go through the services the application installed.
#pragma once

#include "view/CCadView.h"

#include <string>

class CKestDoc;
class XGisExchangeServices;

class CGisExportPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "GisExport";
    static constexpr int kCmdExportShapes = 34827, kCmdImportShapes = 34828;

    // services: none takes those installed when the command runs.
    explicit CGisExportPart(CKestDoc& doc, XGisExchangeServices* services = nullptr);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

private:
    CKestDoc& m_doc;
    XGisExchangeServices* m_services;
};
