// The sighting dialog (418): the station, point and code of a sighting made
// towards a picked position, whether an existing point of that name is
// updated and whether its height is known.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XDocFieldBook;

class CDialogCreerVisee : public GDialog {
public:
    static constexpr unsigned kTemplateId = 418;
    static constexpr int kStation = 1101, kPoint = 1142, kCode = 1432, kUpdate = 2369, kKnownZ = 1409;

    // The caller's variables, written on OK only; the station is looked up
    // in the document.
    CDialogCreerVisee(const XDocFieldBook* doc, std::string& station, std::string& point, std::string& code,
                      int& update, int& knownZ, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const XDocFieldBook* m_pDoc;
    std::string& m_station;
    std::string& m_point;
    std::string& m_code;
    int& m_update;
    int& m_knownZ;
};
