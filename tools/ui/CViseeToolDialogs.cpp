#include "tools/ui/CViseeToolDialogs.h"
#include "tools/ui/CPolyToolHooks.h"

#include "tools/CCircleTool.h"
#include "tools/CCmdTool.h"
#include "tools/CZoomTool.h"
#include "tools/ui/CCotationLiaisonDialog.h"
#include "tools/ui/CDialogImprimer.h"
#include "tools/ui/CDialogSaisieDonnee.h"

#include "codification/ui/CDialogConnaissancesVisee.h"
#include "codification/ui/CDialogSaisieCodeLT.h"
#include "codification/ui/CDialogSelectCode.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CStationConnaissances.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/ui/CDialogCreerPointConnu.h"
#include "entities/XRef.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CHpDialog.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "instruments/CDistoNotify.h"
#include "platform/gui/Beep.h"
#include "platform/gui/EditControl.h"
#include "platform/text/Text.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/CPointIntersection.h"
#include "tools/CRefTool.h"
#include "tools/CStationTool.h"
#include "tools/CViseeTool.h"
#include "tools/ui/CDialogPolyValeur.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {
// The digit keys 0 to 9 and the editing keys.
constexpr std::array<int, 10> kDigitKeys{2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
constexpr int kPointKey = 1142, kMinusKey = 2111, kBackspaceKey = 2156;
// The entry's edits in the order of the focused-field numbers.
constexpr std::array<unsigned, 3> kFields{CDialogCreerViseeIntersection::kHauteurDisto,
                                          CDialogCreerViseeIntersection::kDistance,
                                          CDialogCreerViseeIntersection::kDeltaAltitude};
constexpr unsigned kStyleInformation = 64;

CKestDoc* CurrentDocument() {
    return GetAppServices() ? GetAppServices()->GetCurrentDocument() : nullptr;
}

QTableWidget* TableOver(GDialog& dialog, unsigned placeholder, const QStringList& columns) {
    auto* table = new QTableWidget(&dialog);
    if (QWidget* place = dialog.GetDlgItem(static_cast<int>(placeholder))) {
        table->setGeometry(place->geometry());
        place->hide();
    }
    table->setObjectName(QString::number(placeholder));
    table->setColumnCount(static_cast<int>(columns.size()));
    table->setHorizontalHeaderLabels(columns);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->verticalHeader()->hide();
    table->show();
    return table;
}

void SetCell(QTableWidget* table, int row, int column, const std::string& text) {
    table->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}
} // namespace

// --- 9285 -------------------------------------------------------------------

CDialogCreerViseeIntersection::CDialogCreerViseeIntersection(CPointIntersection* entry, QWidget* parent,
                                                             CKestDoc* document)
    : GDialog(kTemplateId, parent), m_pEntry(entry), m_pDoc(document ? document : CurrentDocument()) {
    if (m_pEntry && m_pEntry->m_dHauteurDisto == 0) ReadKeyDisto(m_pEntry->m_dHauteurDisto);
}

CDialogCreerViseeIntersection::~CDialogCreerViseeIntersection() {
    Stop();
}

void CDialogCreerViseeIntersection::Stop() {
    m_pDisto.reset();
    if (m_hWindow) platform::UnregisterWindow(m_hWindow);
    m_hWindow = 0;
}

platform::EditControl* CDialogCreerViseeIntersection::Field(int index) const {
    if (index < 0 || index > 2) return nullptr;
    return dynamic_cast<platform::EditControl*>(
        GetDlgItem(static_cast<int>(kFields[static_cast<std::size_t>(index)])));
}

bool CDialogCreerViseeIntersection::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_nFocus = 1;
    const double values[3] = {m_pEntry->m_dHauteurDisto, m_pEntry->m_dDistance, m_pEntry->m_dDeltaAltitude};
    for (int f = 0; f < 3; ++f) {
        platform::EditControl* edit = Field(f);
        if (!edit) continue;
        const std::string text = platform::text::Format("%.3lf", values[f]);
        edit->SetTextDirect(QString::fromStdString(text));
        m_selStart[static_cast<std::size_t>(f)] = 0;
        m_selEnd[static_cast<std::size_t>(f)] = static_cast<int>(text.size());
        edit->installEventFilter(this);
        if (f == 0) continue;
        // A reading typed in the meter's bracketed form is decoded.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, f](const QString& typed) {
            if (m_bParsing || !m_pDoc || m_nFocus != f) return;
            std::string text = typed.toStdString();
            if (CDistoNotify::ParseDistoReading(LinksOf(m_pDoc)->m_distoReading, text, true))
                QMetaObject::invokeMethod(
                    this, [this] { OnCommand(kCmdTakeReading, nullptr); }, Qt::QueuedConnection);
        });
    }
    if (m_pDoc) {
        m_hWindow = platform::RegisterWindow(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                QMetaObject::invokeMethod(
                    this, [this, message, wParam, lParam] { OnPosted(message, wParam, lParam); },
                    Qt::QueuedConnection);
            });
        m_pDisto = std::make_unique<CDistoNotify>(LinksOf(m_pDoc)->m_linkDisto,
                                                  LinksOf(m_pDoc)->m_pDistoLibrary.get());
        m_pDisto->Redirect(m_hWindow);
    }
    if (platform::EditControl* edit = Field(1)) {
        edit->setFocus();
        edit->SetSel(0, static_cast<int>(edit->text().size()));
    }
    return result;
}

bool CDialogCreerViseeIntersection::eventFilter(QObject* watched, QEvent* event) {
    for (int f = 0; f < 3; ++f) {
        if (Field(f) != watched) continue;
        if (event->type() == QEvent::FocusIn) m_nFocus = f;
        // The keys type where the selection was when the edit lost the focus.
        if (event->type() == QEvent::FocusOut) {
            m_selStart[static_cast<std::size_t>(f)] = Field(f)->SelStart();
            m_selEnd[static_cast<std::size_t>(f)] = Field(f)->SelEnd();
        }
    }
    return GDialog::eventFilter(watched, event);
}

void CDialogCreerViseeIntersection::TypeKey(char key) {
    platform::EditControl* edit = Field(m_nFocus);
    if (!edit) return;
    const auto f = static_cast<std::size_t>(m_nFocus);
    QString text = edit->text();
    int start = std::clamp(std::min(m_selStart[f], m_selEnd[f]), 0, static_cast<int>(text.size()));
    const int end = std::clamp(std::max(m_selStart[f], m_selEnd[f]), 0, static_cast<int>(text.size()));
    if (key == '\b') {
        if (start == end && start > 0) --start;
        text.remove(start, end - start);
    } else {
        text.replace(start, end - start, QString(QChar(key)));
        ++start;
    }
    edit->SetTextDirect(text);
    m_selStart[f] = m_selEnd[f] = start;
    edit->SetSel(start, start);
}

void CDialogCreerViseeIntersection::TakeReading(const XDistoReading& reading) {
    m_bParsing = true;
    if (platform::EditControl* distance = Field(1))
        distance->SetTextDirect(QString::fromStdString(platform::text::Format("%.3lf", reading.Distance)));
    if (reading.HasInclination)
        if (platform::EditControl* delta = Field(2))
            delta->SetTextDirect(QString::fromStdString(
                platform::text::Format("%.3lf", std::tan(reading.Inclination) * reading.Distance)));
    m_bParsing = false;
}

void CDialogCreerViseeIntersection::OnPosted(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    if (message != kDistoReadingMessage || !m_pDisto || !m_pDoc) return;
    if (m_pDisto->ReadDistoMeasure(LinksOf(m_pDoc)->m_distoReading, wParam, lParam))
        TakeReading(LinksOf(m_pDoc)->m_distoReading);
}

bool CDialogCreerViseeIntersection::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id == static_cast<int>(kCmdTakeReading)) {
        if (m_pDoc) TakeReading(LinksOf(m_pDoc)->m_distoReading);
        return true;
    }
    for (int d = 0; d < 10; ++d)
        if (id == kDigitKeys[static_cast<std::size_t>(d)]) {
            TypeKey(static_cast<char>('0' + d));
            return true;
        }
    if (id == kPointKey || id == kMinusKey || id == kBackspaceKey) {
        TypeKey(id == kPointKey ? '.' : id == kMinusKey ? '-' : '\b');
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogCreerViseeIntersection::OnOK() {
    Stop();
    const auto value = [this](int f) {
        platform::EditControl* edit = Field(f);
        return edit ? platform::text::ToDouble(edit->text().toStdString()) : 0.0;
    };
    m_pEntry->m_dDistance = value(1);
    m_pEntry->m_dDeltaAltitude = value(2);
    m_pEntry->m_dHauteurDisto = value(0);
    WriteKeyDisto(m_pEntry->m_dHauteurDisto);
    EndDialog(kIdOk);
}

void CDialogCreerViseeIntersection::OnCancel() {
    Stop();
    EndDialog(kIdCancel);
}

bool CDialogCreerViseeIntersection::Run(CPointIntersection& entry) {
    CDialogCreerViseeIntersection dialog(&entry);
    return dialog.DoModal() == kIdOk;
}

// --- 9234 -------------------------------------------------------------------

CCogoIntersectionDialog::CCogoIntersectionDialog(CViseeTool& tool, QWidget* parent)
    : GDialog(kTemplateId, parent), m_tool(tool) {}

bool CCogoIntersectionDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_pList = TableOver(*this, kList, {"Point", "Distance", "Ecart", "DeltaZ", "EcartZ"});
    for (int c = 0; c < 5; ++c)
        m_pList->setColumnWidth(c, 150);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(m_pList, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int) { CorrectDistance(); });
    if (m_tool.m_arrReferences.size() != m_tool.m_arrDistances.size()) {
        platform::Beep();
        m_bClosed = true;
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(kIdCancel); }, Qt::QueuedConnection);
        return result;
    }
    Fill();
    return result;
}

void CCogoIntersectionDialog::Fill() {
    if (!m_pList) return;
    const int mark = std::max(m_pList->currentRow(), 0);
    const std::vector<CPointIntersection> rows = m_tool.ListRows();
    m_pList->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        SetCell(m_pList, r, 0, rows[i].m_strLabel);
        SetCell(m_pList, r, 1, platform::text::Format("%.3lf", rows[i].m_dDistance));
        SetCell(m_pList, r, 2, platform::text::Format("%.3lf", rows[i].m_dEcart));
        SetCell(m_pList, r, 3, platform::text::Format("%.3lf", rows[i].m_dDeltaAltitude));
        SetCell(m_pList, r, 4, platform::text::Format("%.3lf", rows[i].m_dEcartZ));
    }
    if (!rows.empty()) m_pList->selectRow(std::min(mark, static_cast<int>(rows.size()) - 1));
}

void CCogoIntersectionDialog::CorrectDistance() {
    if (!m_pList) return;
    const int row = m_pList->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_tool.m_arrDistances.size()) return;
    CPointIntersection entry = *m_tool.m_arrDistances[static_cast<std::size_t>(row)];
    if (entry.m_dHauteurDisto == 0) ReadKeyDisto(entry.m_dHauteurDisto);
    // Cancel keeps the distance as it was.
    do {
        if (!CViseeTool::s_askEntry || !CViseeTool::s_askEntry(entry)) return;
    } while (entry.m_dDistance == 0);
    CPointIntersection& target = *m_tool.m_arrDistances[static_cast<std::size_t>(row)];
    target.m_dDistance = entry.m_dDistance;
    target.m_dDeltaAltitude = entry.m_dDeltaAltitude;
    target.m_dHauteurDisto = entry.m_dHauteurDisto;
    m_tool.RecomputeAfterCorrection();
    Fill();
}

bool CCogoIntersectionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if ((wParam & 0xFFFF) == kDistanceButton) {
        CorrectDistance();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CCogoIntersectionDialog::Run(CViseeTool& tool) {
    CCogoIntersectionDialog dialog(tool);
    dialog.DoModal();
}

// --- 11330 ------------------------------------------------------------------

CHtDialog::CHtDialog(double* height, QWidget* parent) : GDialog(kTemplateId, parent), m_pHeight(height) {}

bool CHtDialog::OnInitDialog() {
    AddField(kHeight, m_pHeight)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}

bool CHtDialog::Run(double& height) {
    CHtDialog dialog(&height);
    return dialog.DoModal() == kIdOk;
}

// --- 866 --------------------------------------------------------------------

CChangementSCUDialog::CChangementSCUDialog(XRef& reference, CKestDoc* document, QWidget* parent)
    : GDialog(kTemplateId, parent), m_reference(reference), m_pDoc(document), m_geo(reference) {}

void CChangementSCUDialog::ShowFigures() {
    const CHelmert& fit = m_reference.m_helmert;
    m_dAlteration = fit.m_dAlterationLineaire;
    m_dEcartMax = fit.m_dEcartMax;
    m_dEcartMoyen = fit.m_dEcartMoyen;
    m_dEmq = fit.m_dEMQ;
    m_nScale = fit.m_nEchelle & 1;
    DisplayFields(true);
}

bool CChangementSCUDialog::OnInitDialog() {
    AddField(kAlteration, &m_dAlteration)->SetDigits(15, 4);
    AddField(kEcartMax, &m_dEcartMax)->SetDigits(15, 3);
    AddField(kEcartMoyen, &m_dEcartMoyen)->SetDigits(15, 3);
    AddField(kEmq, &m_dEmq)->SetDigits(15, 3);
    AddField(kScale, &m_nScale, 0, 0);
    const bool result = GDialog::OnInitDialog();
    m_pList = TableOver(*this, kList, {"Point", "X", "Y", "Z", "EcartXY"});
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_geo.Fill();
    FillList();
    ShowFigures();
    if (QWidget* ok = GetDlgItem(kIdOk)) ok->setEnabled(false);
    return result;
}

void CChangementSCUDialog::FillList() {
    const auto& rows = m_geo.Rows();
    m_pList->clearSelection();
    m_pList->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        const CVisee& v = *rows[i];
        SetCell(m_pList, r, 0, v.m_strPoint);
        SetCell(m_pList, r, 1, platform::text::Format("%.3lf", v.m_dXpt));
        SetCell(m_pList, r, 2, platform::text::Format("%.3lf", v.m_dYpt));
        SetCell(m_pList, r, 3, platform::text::Format("%.3lf", v.m_dZpt));
        SetCell(m_pList, r, 4, platform::text::Format("%.3lf", v.m_dEcartXY));
    }
    for (std::size_t i = 0; i < m_geo.m_selected.size(); ++i)
        if (m_geo.m_selected[i])
            for (int c = 0; c < m_pList->columnCount(); ++c)
                if (QTableWidgetItem* item = m_pList->item(static_cast<int>(i), c)) item->setSelected(true);
}

void CChangementSCUDialog::ReadSelection() {
    for (std::size_t i = 0; i < m_geo.m_selected.size(); ++i) {
        QTableWidgetItem* item = m_pList->item(static_cast<int>(i), 0);
        m_geo.m_selected[i] = item && item->isSelected();
    }
    if (auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(kScale))) m_nScale = box->isChecked() ? 1 : 0;
    m_reference.m_helmert.m_nEchelle = m_nScale;
}

void CChangementSCUDialog::Calculer() {
    ReadSelection();
    const std::int32_t scale = m_nScale;
    if (m_geo.Calculer() == XGeolocation::kTooFewRows) {
        if (m_pDoc) DrawingOf(m_pDoc)->ShowMessage(::GetString(53145), kStyleInformation);
        return;
    }
    m_reference.m_helmert.m_nEchelle = scale;
    FillList();
    if (QWidget* ok = GetDlgItem(kIdOk)) ok->setEnabled(true);
    ShowFigures();
}

void CChangementSCUDialog::Supprimer() {
    ReadSelection();
    if (!m_pDoc || DrawingOf(m_pDoc)->ShowMessage(::GetString(26200), kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    m_geo.SupprimerSelection();
    FillList();
}

bool CChangementSCUDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = wParam & 0xFFFF;
    if (id == kCalculer) {
        Calculer();
        return true;
    }
    if (id == kSupprimer) {
        Supprimer();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CChangementSCUDialog::OnOK() {
    const XGeolocation::Result result = m_geo.Appliquer();
    if (result == XGeolocation::kNotComputed) {
        if (m_pDoc) DrawingOf(m_pDoc)->ShowMessage(::GetString(26201), kStyleInformation);
        return;
    }
    if (result != XGeolocation::kDone) {
        platform::Beep();
        return;
    }
    EndDialog(kIdOk);
}

bool CChangementSCUDialog::Run(CKestDoc& doc, XRef& reference) {
    CChangementSCUDialog dialog(reference, &doc);
    return dialog.DoModal() == kIdOk;
}

// --- hooks ------------------------------------------------------------------

void InstallToolDialogs() {
    InstallPolyToolDialogs();
    CPolyTool::s_askValue = &CDialogPolyValeur::Run;
    CPolyTool::s_askKnownPoint = [](std::string& name, std::string& code) {
        int update = 0;
        CDialogCreerPointConnu dialog(name, code, update);
        return dialog.DoModal() == kIdOk;
    };
    CZoomTool::s_printDialog = &CDialogImprimer::Run;
    InstallZoomToolDialogs();
    CViseeTool::s_askEntry = &CDialogCreerViseeIntersection::Run;
    CViseeTool::s_runList = &CCogoIntersectionDialog::Run;
    CViseeTool::s_askPrismHeight = [](double& height) {
        CHpDialog dialog(&height);
        return dialog.DoModal() == kIdOk;
    };
    CViseeTool::s_editKnowledge = [](CKestDoc& doc, CVisee& visee) {
        CViseeConnaissances dialog(visee, doc);
        return dialog.DoModal() == kIdOk;
    };
    CViseeTool::s_enterCode = [](CKestDoc& doc, CVisee& visee, CStationVavo* station, CVisee* previous) {
        CDialogSaisieCodeLT dialog(&visee, previous, &doc, station);
        return dialog.DoModal() == kIdOk;
    };
    CStationTool::s_askInstrumentHeight = &CHtDialog::Run;
    CStationTool::s_editKnowledge = [](CKestDoc& doc, CStationVavo& working, CStationVavo& station) {
        // The dialog edits the station itself, as from the station list, so
        // that its V0 and its resumed set-ups follow; the tool then takes the
        // outcome from its working copy.
        CStationConnaissances dialog(station, doc);
        if (dialog.Run() != kIdOk) return false;
        working.m_nFlags = station.m_nFlags;
        working.m_dXst = station.m_dXst, working.m_dYst = station.m_dYst, working.m_dZst = station.m_dZst;
        working.m_dX0st = station.m_dX0st, working.m_dY0st = station.m_dY0st,
        working.m_dZ0st = station.m_dZ0st;
        working.m_dV0 = station.m_dV0;
        return true;
    };
    CStationTool::s_chooseCode = [](CKestDoc& doc, std::string& code) {
        CDialogSelectCodeBloc dialog(doc, -1, code);
        return dialog.DoModal() == kIdOk;
    };
    CRefTool::s_editFieldPoint = [](CKestDoc& doc, CVisee& point) {
        CStationVavo* last = FieldBookOf(&doc)->GetStationCount()
                                 ? FieldBookOf(&doc)->GetStationAt(FieldBookOf(&doc)->GetStationCount() - 1)
                                 : nullptr;
        CDialogConnaissancesVisee dialog(&doc, &point, last);
        return dialog.DoModal() == kIdOk;
    };
    CRefTool::s_runGeolocation = &CChangementSCUDialog::Run;
    // The circle's radius: the value of a circle of the drawing, else empty.
    CCircleTool::s_askRadius = [](const std::string& title, double& value, bool empty) {
        double edited = value;
        CDialogSaisieDonnee dialog(&edited, title, nullptr, empty);
        if (dialog.DoModal() != kIdOk) return false;
        value = edited;
        return true;
    };
    // The calibration point's coordinate buttons.
    CCmdTool::s_editValue = [](const std::string& title, double& value) {
        double edited = value;
        CDialogSaisieDonnee dialog(&edited, title, nullptr, false);
        if (dialog.DoModal() != kIdOk) return false;
        value = edited;
        return true;
    };
}
