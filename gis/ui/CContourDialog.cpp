/*
 * Manages the contours of a document and produces surfaces, tints, dimensions, drawings,
 * coordinate tables and RFU exports from the selected ones. The list dialog keeps a vector of
 * contour pointers parallel to its rows; commands on existing contours go through Selected() to
 * get from rows to pointers, and changes to the contours are followed by Fill(), which rebuilds
 * both. A second, smaller dialog edits one contour and writes into it when validated. The RFU
 * export chains contour segments into polylines, then either draws them on a layer or writes them
 * as GML.
 */
#include "gis/ui/CContourDialog.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XParcelle.h"
#include "gis/cadastre/XRfuExport.h"
#include "gis/ui/CDialogOptionExportRFU.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FileDialog.h"
#include "platform/system/FileReplace.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/PerimeterDrawingCommands.h"
#include "surfaces/ui/PolyligneCoteeCommand.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbInformation = 0x40;

QString Row(const std::string& text) {
    return QString::fromStdString(text);
}

// Stands in for a list control so that the document's layer-filling routine can fill a plain
// vector. The width methods have nothing to measure or resize.
class LayerNames : public XNameList {
public:
    bool IsListBox() const override { return false; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string&) const override { return 0; }
    void SetDropDownWidth(int) override {}
    std::vector<std::string> names;
};

// One responder is shared by the whole process. While it is set, AskGmlFile takes its answer
// instead of showing the file dialog, and an empty optional from it counts as a cancel.
CContourDialog::SaveFileResponder& SaveResponder() {
    static CContourDialog::SaveFileResponder responder;
    return responder;
}

std::optional<std::string> AskGmlFile(QWidget* parent) {
    if (SaveResponder()) return SaveResponder()();
    const QStringList filters = platform::NameFilters("RFU (*.gml)|*.*||");
    std::vector<std::string> formats;
    for (const QString& f : filters)
        formats.push_back(f.toStdString());
    auto chosen = platform::AskSaveFile(parent, formats, "", 0);
    if (!chosen) return std::nullopt;
    std::string path = chosen->first;
    // Only a name without an extension is completed: "plan" becomes "plan.gml", while "plan.xml"
    // stays. A dot in the name counts too, so "lot.12" is kept as it is.
    if (std::filesystem::path(path).extension().empty()) path += ".gml";
    return path;
}

} // namespace

// ---- 335: one contour ----

CContourDialogDlg::CContourDialogDlg(CContour& contour, QWidget* parent)
    : GDialog(kTemplateId, parent), m_contour(contour), m_strName(contour.m_strName),
      m_strFormula(contour.m_strPointsDescription),
      m_nColor(static_cast<std::int16_t>(std::clamp(contour.m_nColor, 0, 255))) {}

QListWidget* CContourDialogDlg::Links() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kLinks));
}

bool CContourDialogDlg::OnInitDialog() {
    AddField(kName, m_strName, 256);
    AddField(kFormula, m_strFormula, 4096);
    AddField(kColor, &m_nColor);
    const bool result = GDialog::OnInitDialog();
    // The link rows are read once, at opening; they do not follow edits made to the formula in the
    // box.
    if (QListWidget* list = Links())
        for (const auto& link : m_contour.Links())
            list->addItem(Row(link->GetRow()));
    return result;
}

// Copies the edited values into the contour. Name and colour are written first, so they are kept
// even when the user declines the formula change. Only a changed formula leads to the question and
// the rebuild.
bool CContourDialogDlg::ValidateData() {
    const std::string before = m_contour.m_strPointsDescription;
    m_contour.m_strName = m_strName;
    // A colour outside 0 to 255 becomes 1: both -3 and 300 give 1. The constructor, by contrast,
    // clamps the contour's stored value to the nearest bound.
    m_contour.m_nColor = m_nColor > 255 || m_nColor < 0 ? 1 : m_nColor;
    if (m_strFormula == before) return true;
    if (XMessageBox(kMbYesNo | kMbQuestion, "%s",
                    "Vous avez modifié la formule si vous continuez les informations sur les liaisons seront "
                    "perdues: voulez-vous continuer?") != platform::kIdYes) {
        // Declining puts the old formula back in the field and still counts as valid, so the rest
        // of the edit goes through.
        m_strFormula = before;
        return true;
    }
    // RebuildFromPoints takes no argument, so the new formula has to be in the contour before the
    // call.
    m_contour.m_strPointsDescription = m_strFormula;
    if (!m_contour.RebuildFromPoints()) {
        platform::Beep();
        return false;
    }
    return true;
}

// ---- 334: the list ----

CContourDialog::CContourDialog(CKestDoc* doc, QWidget* parent) : GDialog(kTemplateId, parent), m_pDoc(doc) {}

QListWidget* CContourDialog::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool CContourDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnVoir(); });
    }
    Fill();
    return result;
}

// Rebuilds the list and m_rows together. Null contours are skipped in both, which keeps list row i
// equal to m_rows[i]: contours A, null, B give row 0 for A and row 1 for B. Adding an item to one
// without the other would make commands act on the wrong contour.
void CContourDialog::Fill() {
    m_rows.clear();
    QListWidget* list = List();
    if (!list) return;
    list->clear();
    if (!m_pDoc) return;
    for (CContour* contour : m_pDoc->GetContours()) {
        if (!contour) continue;
        m_rows.push_back(contour);
        list->addItem(Row(contour->GetRow()));
    }
}

// The contours come back in list order, not in the order they were clicked. The pointers are
// borrowed from the document, so they must not be kept after a contour is removed.
std::vector<CContour*> CContourDialog::Selected() const {
    std::vector<CContour*> selected;
    const QListWidget* list = List();
    if (!list) return selected;
    for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < m_rows.size(); ++i)
        if (list->item(i)->isSelected()) selected.push_back(m_rows[static_cast<std::size_t>(i)]);
    return selected;
}

bool CContourDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (id) {
        case kCreate:
            OnCreer();
            return true;
        case kDelete:
            OnSup();
            return true;
        case kView:
            OnVoir();
            return true;
        case kSurface:
            OnSurface();
            return true;
        case kTint:
            OnTeinte();
            return true;
        case kGenerate:
            OnGenerer();
            return true;
        case kDimension:
            OnCotation();
            return true;
        case kTable:
            OnTableau();
            return true;
        case kExportRfu:
            OnExportRFU();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CContourDialog::OnCreer() {
    if (!m_pDoc) return;
    auto contour = std::make_unique<CContour>();
    contour->m_pDoc = m_pDoc;
    // The editor writes into this contour while the dialog still owns it; the document takes it
    // over only after OK, and a cancel destroys it on return.
    CContourDialogDlg editor(*contour, this);
    if (editor.DoModal() != platform::kIdOk) return;
    m_pDoc->AddContour(std::move(contour));
    Fill();
}

void CContourDialog::OnSup() {
    if (!m_pDoc) return;
    const std::vector<CContour*> selected = Selected();
    if (XMessageBox(kMbOkCancel | kMbQuestion, "%s", "Voulez-vous supprimer les contours sélectionnés") !=
        platform::kIdOk)
        return;
    for (CContour* contour : selected) {
        // A contour used by a parcel stops the whole deletion. With three selected and the second
        // in use, the first is already gone, while the second and third remain.
        if (const XParcelle* parcel = m_pDoc->FindParcelUsing(contour)) {
            XMessageBox(
                kMbInformation,
                "Le contour est référencé dans la parcelle %s %s supprimez cette référence pour pouvoir "
                "le supprimer",
                parcel->m_strSection.c_str(), parcel->m_strNumero.c_str());
            // The rows of the contours already gone go too: no row may
            // stand for a contour that is no more.
            Fill();
            return;
        }
        // The database removal goes through the contour itself, so it must come before
        // RemoveEntity, after which the pointer is not used again.
        contour->RemoveFromDatabase();
        m_pDoc->RemoveEntity(contour);
        m_pDoc->MarkCadastreModified();
    }
    Fill();
}

void CContourDialog::OnVoir() {
    const std::vector<CContour*> selected = Selected();
    if (selected.empty() || !m_pDoc) return;
    // With several rows selected, only the topmost one is edited.
    CContourDialogDlg editor(*selected.front(), this);
    if (editor.DoModal() != platform::kIdOk) return;
    m_pDoc->MarkCadastreModified();
    Fill();
}

void CContourDialog::OnSurface() {
    if (!m_pDoc) return;
    for (const CContour* contour : Selected())
        m_pDoc->ReportSurface(contour->m_strPointsDescription, contour->m_strName.c_str(), true);
}

void CContourDialog::OnTeinte() {
    if (!m_pDoc) return;
    const std::vector<CContour*> selected = Selected();
    if (selected.empty()) return;
    GenerateTeintePerimetre(*m_pDoc, &selected, this);
}

void CContourDialog::OnGenerer() {
    if (!m_pDoc) return;
    // The points of every selected contour, each once, in order of appearance.
    CKestDoc::XPointList all;
    std::string names;
    std::vector<std::string> seen;
    for (const CContour* contour : Selected()) {
        CKestDoc::XPointList one;
        // One formula that does not parse cancels the whole generation. The entities gathered from
        // earlier contours are released along with those of the failing one.
        if (!m_pDoc->ParsePointFormula(contour->m_strPointsDescription, one)) {
            CKestDoc::DeleteUnattachedEntities(one);
            CKestDoc::DeleteUnattachedEntities(all);
            return;
        }
        for (CVisee* point : one.points) {
            // Points are compared by name, and the first one met wins. Contours with points 1 2 3
            // and 3 4 1 give the names " 1 2 3 4", with a leading blank.
            if (std::find(seen.begin(), seen.end(), point->m_strPoint) != seen.end()) continue;
            seen.push_back(point->m_strPoint);
            names += " " + point->m_strPoint;
            all.points.push_back(point);
        }
        // The pointers in all.points may refer to these temporaries, so they are handed over to
        // the common list instead of being released with their contour. This includes the
        // temporaries of points skipped as duplicates.
        for (auto& temporary : one.temporaries)
            all.temporaries.push_back(std::move(temporary));
        // Both lists are emptied so that nothing now held by the common list is also reachable
        // from this one.
        one.temporaries.clear();
        one.points.clear();
    }
    bool assisted = false;
    m_pDoc->GenerateDessinFromCodes(all, assisted, &names);
    // The release waits until the drawing has been generated, since the generation works on these
    // points.
    CKestDoc::DeleteUnattachedEntities(all);
}

namespace {

// The names of the contours' points, each once and after a blank, in order
// of appearance; false when a point list does not parse (its message).
bool GatherPointNames(const CKestDoc& doc, const std::vector<CContour*>& contours, std::string& names) {
    std::vector<std::string> seen;
    for (const CContour* contour : contours) {
        CKestDoc::XPointList one;
        const bool parsed = doc.ParsePointFormula(contour->m_strPointsDescription, one) != 0;
        if (parsed)
            for (const CVisee* point : one.points) {
                if (std::find(seen.begin(), seen.end(), point->m_strPoint) != seen.end()) continue;
                seen.push_back(point->m_strPoint);
                names += " " + point->m_strPoint;
            }
        // This comes before the failure return so that a partly parsed list is released as well.
        CKestDoc::DeleteUnattachedEntities(one);
        if (!parsed) return false;
    }
    return true;
}

} // namespace

void CContourDialog::OnCotation() {
    if (!m_pDoc) return;
    const std::vector<CContour*> selected = Selected();
    GeneratePolyligneCotee(*m_pDoc, &selected, nullptr, this);
}

void CContourDialog::OnTableau() {
    if (!m_pDoc) return;
    const std::vector<CContour*> selected = Selected();
    // The question is asked only for two or more contours. Any answer other than No gives a single
    // table.
    const bool single =
        selected.size() <= 1 ||
        XMessageBox(kMbYesNo | kMbQuestion, "%s",
                    "Voulez-vous un seul tableau pour l'ensemble des contours?") != platform::kIdNo;
    if (single) {
        std::string names;
        if (!GatherPointNames(*m_pDoc, selected, names)) return;
        GenerateTableauCoordonnees(*m_pDoc, names, nullptr, this);
        return;
    }
    // Each contour starts with its own list of names, so a point shared by two contours appears in
    // both tables. A formula that does not parse ends the loop, and tables generated before it
    // stay.
    for (CContour* contour : selected) {
        std::string names;
        if (!GatherPointNames(*m_pDoc, {contour}, names)) return;
        GenerateTableauCoordonnees(*m_pDoc, names, &contour->m_strName, this);
    }
}

// ---- the RFU export ----

void CContourDialog::SetSaveFileResponder(SaveFileResponder responder) {
    SaveResponder() = std::move(responder);
}

// Asks for the options first, then builds the polylines, and only then splits into preview or
// file. Leaving the options dialog without OK, a failed segment collection or an empty set of
// polylines each ends the export with no change to the drawing and no file.
void CContourDialog::OnExportRFU() {
    if (!m_pDoc) return;
    LayerNames layers;
    m_pDoc->FillLayerList(layers);
    CDialogOptionExportRFU options(layers.names, this);
    if (options.DoModal() != platform::kIdOk) return;

    std::vector<const CContour*> contours;
    // A vector of pointers to non-const contours does not convert to a vector of pointers to const
    // ones, so the pointers are copied one by one.
    for (const CContour* contour : Selected())
        contours.push_back(contour);
    std::vector<std::unique_ptr<CSegmentRFU>> segments;
    if (!rfu::CollectSegments(contours, segments)) return;
    // The vertices must be collected before the next step, which moves the segments away.
    const std::vector<CVisee*> vertices = rfu::CollectVertices(segments);
    std::vector<std::unique_ptr<XPolyline>> polylines = rfu::ChainSegments(std::move(segments));
    if (polylines.empty()) return;

    if (options.m_nMode == CDialogOptionExportRFU::kModePreview) {
        // The layer is checked once before the loop, so a missing layer means that no polyline is
        // added at all.
        if (!m_pDoc->FindLayer(options.m_strLayer)) {
            XMessageBox(kMbInformation, "Impossible de trouver le calque %s", options.m_strLayer.c_str());
            return;
        }
        for (auto& polyline : polylines) {
            polyline->SetColorIndex(options.m_nColour);
            polyline->SetWidth(options.m_dWidth);
            // The layer receives ownership of each polyline, so its colour and width are set
            // beforehand.
            m_pDoc->AddEntityToLayer(options.m_strLayer, std::move(polyline));
        }
        m_pDoc->SetModifiedFlag(true);
        return;
    }

    const std::optional<std::string> path = AskGmlFile(this);
    if (!path) return;
    std::string text;
    // The whole text is built in memory first, so the file on disk is not touched while the export
    // can still fail.
    const bool valid = WriteGmlRFU(text, vertices, polylines, options.m_strProjection, options.m_strSurveyor);
    // An invalid file is not put in place of the one the user had.
    if (valid) {
        try {
            platform::ReplaceFileContents(*path, text);
        } catch (const std::exception& e) {
            // The technical reason goes to the error stream, and the user gets a message with the
            // path. Returning here keeps the success message below from appearing after a failed
            // write.
            std::fprintf(stderr, "kestrane: %s: %s\n", path->c_str(), e.what());
            XMessageBox(kMbIconError, "%s", FillText(GetString(59782), {*path}).c_str());
            return;
        }
    }
    XMessageBox(kMbInformation, "%s",
                valid ? "Exportation réussie" : "Exportation arrêtée, fichier non valide");
}

bool CContourDialog::WriteGmlRFU(std::string& text, const std::vector<CVisee*>& vertices,
                                 const std::vector<std::unique_ptr<XPolyline>>& polylines,
                                 const std::string& projection, const std::string& surveyor) {
    std::string system, shiftGrid, geoidGrid;
    // The settings supply the starting values. When no chooser is installed, they are used just as
    // read.
    ReadKeyGPSGrilles(system, shiftGrid, geoidGrid);
    // The system and grids are chosen first, the settings proposed; Cancel
    // writes nothing.
    if (const auto& choose = CCarnetView::GetLatLonSystemDialog();
        choose && !choose(system, shiftGrid, geoidGrid)) {
        // The empty text and the false result together tell the caller that there is nothing to
        // write.
        text.clear();
        return false;
    }
    CAssociationEllipseProjection wgs84;
    if (!wgs84.Load(system)) {
        const CAssociationEllipseProjection* own = m_pDoc ? m_pDoc->GetCoordinateSystem() : nullptr;
        // The message names the document's own coordinate system, or leaves the name blank when
        // there is none.
        XShowMessage(kMbIconInformation,
                     FillMessage(::GetString(53001), {own ? own->m_strNom : std::string()}));
    }
    // Both grids are optional: an empty name means that the step is skipped.
    if (!shiftGrid.empty()) wgs84.LoadGrilleTransformation(shiftGrid);
    if (!geoidGrid.empty()) wgs84.LoadGrilleGeoide(geoidGrid);
    // The converter captures wgs84 by reference, so it may be called only while this function is
    // running. The ellipsoid conversion also yields a height, which is dropped: the writer gets
    // longitude and latitude only.
    return rfu::WriteGml(text, vertices, polylines, projection, surveyor,
                         [&wgs84](double x, double y, double z, double& longitude, double& latitude) {
                             double height = 0;
                             return wgs84.PlanaireToGeographiqueWGS84(x, y, z, longitude, latitude, height);
                         });
}
