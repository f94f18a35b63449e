// The GIS export's and import's questions asked in windows: the messages and
// questions of the program, the folder browser, the export selection (9280),
// the coordinate system (8596) and the file-open dialog for several files.
#pragma once

#include "gis/XOgrExchange.h"

class QWidget;

class XGisExchangeDialogs : public XGisExchangeServices {
public:
    void ShowMessage(const std::string& text, Icon icon) override;
    bool AskYesNo(const std::string& text) override;
    void StatusText(const std::string& text) override;
    bool ChooseFolder(const std::string& title, std::string& folder) override;
    bool ChooseExportFormat(CKestDoc* doc, const std::vector<CShapeFormat>& formats, int& format,
                            std::vector<std::string>& models) override;
    bool ChooseCoordinateSystem(std::string& name) override;
    bool ChooseFilesToOpen(const std::string& filter, std::vector<std::string>& paths) override;
    // The program's progress with its cancel, from the first step of a busy
    // run to its end.
    bool Progress(int percent) override;
    void SetBusy(bool busy) override;

private:
    static QWidget* Parent();
    int m_busy = 0;
    bool m_progress = false;
};
