// The distance and bearing calculator: the horizontal distance, the bearing
// and the slope distance between two points of the site, each an
// observation or a station chosen in one of two lists. It reads the
// document and changes nothing.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XDocFieldBook;
class QListWidget;

class CDialogDistance : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8716;
    static constexpr int kMode0 = 1201, kLeft = 1211, kRight = 1212;
    static constexpr int kDistance = 1221, kGisement = 1222, kPente = 1223;
    static constexpr const char* kNothing = ".......";

    CDialogDistance(XDocFieldBook& doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // 0 point to point, 1 station to point, 2 station to station.
    void SetMode(int mode);
    int Mode() const { return m_nMode; }
    std::string m_strDistance, m_strGisement, m_strPente;

    // The position an entry of the lists names; false when it cannot be
    // read or found.
    bool LookUp(const std::string& entry, bool station, double& x, double& y, double& z) const;

protected:
    bool OnInitDialog() override;

private:
    void Fill(QListWidget* list, bool stations);
    void OnSelectionChanged();
    void ShowResults();

    XDocFieldBook& m_doc;
    int m_nMode = 0;
};
