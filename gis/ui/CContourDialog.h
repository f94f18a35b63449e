// The parcel contours of the site: the list dialog (each row tied to its
// contour by its place, so that two equal rows act on the row clicked) and
// the editor of one contour with the links of its vertices.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CContour;
class CKestDoc;
class CVisee;
class QListWidget;
class XPolyline;

class CContourDialogDlg : public GDialog {
public:
    static constexpr unsigned kTemplateId = 335;
    enum Control : int { kName = 2667, kFormula = 2635, kColor = 2778, kLinks = 1173 };

    CContourDialogDlg(CContour& contour, QWidget* parent = nullptr);
    QListWidget* Links() const;

protected:
    bool OnInitDialog() override;
    // A changed point list, once the user agrees, rebuilds the contour;
    // one that does not rebuild keeps the dialog open.
    bool ValidateData() override;

private:
    CContour& m_contour;
    std::string m_strName;
    std::string m_strFormula;
    std::int16_t m_nColor = 7;
};

class CContourDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 334;
    enum Control : int {
        kList = 1169,
        kCreate = 22,
        kDelete = 23,
        kView = 24,
        kSurface = 1414,
        kTint = 56529,
        kDimension = 7028,
        kTable = 7043,
        kGenerate = 10169,
        kExportRfu = 4824,
    };

    explicit CContourDialog(CKestDoc* doc, QWidget* parent = nullptr);

    QListWidget* List() const;
    // The contours of the selected rows, in list order.
    std::vector<CContour*> Selected() const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void OnCreer();
    void OnSup();
    void OnVoir();
    void OnSurface();
    // The selected contours tinted, each in its own colour.
    void OnTeinte();
    void OnGenerer();
    // The selected contours dimensioned together, a shared side once.
    void OnCotation();
    // One coordinate table of the points of all the selected contours, or,
    // when the user prefers, one per contour under its name.
    void OnTableau();
    // The RFU segments of the selected contours, shown as polylines or
    // written as a GML file, as the options dialog chooses.
    void OnExportRFU();
    // The GML text, the points converted to WGS84 with the settings'
    // latitude/longitude system and grids; false when it is not a valid file.
    bool WriteGmlRFU(std::string& text, const std::vector<CVisee*>& vertices,
                     const std::vector<std::unique_ptr<XPolyline>>& polylines, const std::string& projection,
                     const std::string& surveyor);
    void Fill();

    // Tests answer the save dialog themselves: the path, or nothing for Cancel.
    using SaveFileResponder = std::function<std::optional<std::string>()>;
    static void SetSaveFileResponder(SaveFileResponder responder);

protected:
    bool OnInitDialog() override;

private:
    CKestDoc* m_pDoc;
    std::vector<CContour*> m_rows;
};
