// The field work's side of the drawing tools and of the ribbon: the tool in
// progress and its step, a measure that cancels a tool not waiting for a
// point, the measured point handed to the tool that waits for one, and the
// ribbon's edits that show the stake-out target and the sounder's line.
#include "fieldwork/ui/CFieldWorkPart.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CStationSetup.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Ribbon.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tools/CCodeTool.h"
#include "view/CDrawTool.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// The tools that take a measured point, by the step they wait in.
constexpr int kCodeTool = CDrawTool::kCode;
constexpr int kPointTool = 13;
constexpr int kPointTool2 = 28;
constexpr int kCalibrationTool = 105;

bool CodeToolWaits(int step) {
    return step == 1 || step == 23 || step == 24 || step == 26 || step == 27;
}

// The edit of the main window's ribbon under that id (its command id).
QLineEdit* RibbonEdit(int id) {
    const QString name = QString::number(id);
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* ribbon : top->findChildren<platform::Ribbon*>())
            if (auto* edit = ribbon->findChild<QLineEdit*>(name)) return edit;
    return nullptr;
}

void SetRibbonEdit(int id, const std::string& text) {
    if (QLineEdit* edit = RibbonEdit(id)) edit->setText(QString::fromStdString(text));
}

void HandPoint(CDrawTool& tool, const CVisee& o) {
    const double p[3] = {o.m_dXpt, o.m_dYpt, o.m_dZpt};
    tool.OnPoint(p, XDevicePoint{0, 0}, false);
}

// The copy of an existing sighting that DupliquerVisee asks for is off while
// a tool ties the measured point: the point is the measurement itself.
struct NoDuplicate {
    XGeneralOptions* options;
    std::int16_t saved;
    explicit NoDuplicate(XGeneralOptions* o) : options(o), saved(o ? o->m_bDupliquerVisee : 0) {
        if (options) options->m_bDupliquerVisee = 0;
    }
    ~NoDuplicate() {
        if (options) options->m_bDupliquerVisee = saved;
    }
};

// The code tool's take of a measured point: its node in the steps that wait
// for one, else the point coded with the tool's code and its object
// selected. -1 when the tool takes nothing.
int CodeToolTakes(CCodeTool& tool, CKestDoc& doc, CCadView& view, CVisee& o) {
    XDocLinks& docLinks = *LinksOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    const int step = tool.GetStep();
    if (CodeToolWaits(step)) {
        XCode* object = tool.GetCodeObject();
        const bool line = dynamic_cast<XAlignement*>(object) != nullptr;
        const bool symbol = dynamic_cast<XSymbole*>(object) != nullptr;
        CCodeVertex* node = object ? object->GetVertexAt(tool.m_nVertex) : nullptr;
        if ((line || symbol) && node) {
            XAppServices* app = GetAppServices();
            NoDuplicate quiet(app ? &app->GetOptions() : nullptr);
            if (step == 24)
                node->SetVisee(&o);
            else if (!symbol || step == 27)
                HandPoint(tool, o);
            return 1;
        }
    }
    if (tool.m_strCode.empty()) return -1;
    HandPoint(tool, o);
    const CRecepThreadInfo& link = docLinks.m_linkInstrument;
    if ((link.FormatFichier == links::kFamilyGeotronics || link.FormatFichier == links::kFamilyPendrake) &&
        (link.FluxProtocol == links::kProtocolLogiciel || link.FluxProtocol == links::kProtocolSocket))
        return 1;
    XCode* object = tool.GetCodeObject();
    if (!object)
        if (const CCode* code = codification.FindCode(tool.m_strCode)) object = code->m_pCode;
    if (object) {
        CDrawTool* selection = CDrawTool::SelectTool(CDrawTool::kSelection);
        const double at[3] = {o.m_dXpt, o.m_dYpt, o.m_dZpt};
        view.Select(object, false, at, true);
        if (selection) selection->ShowRibbonContext();
    }
    return 1;
}

} // namespace

int CFieldWorkPart::HandToTool(CVisee& o) {
    CDrawTool* tool = CDrawTool::Current();
    if (!tool || !m_pView) return -1;
    const int id = CDrawTool::GetCurrentId();
    const int step = tool->GetStep();
    if (id == kCodeTool) {
        auto* code = dynamic_cast<CCodeTool*>(tool);
        return code ? CodeToolTakes(*code, m_doc, *m_pView, o) : -1;
    }
    if ((id == kPointTool2 && step == 2) || (id == kPointTool && step >= 1 && step <= 4) ||
        (id == kCalibrationTool && step == 1)) {
        if (o.m_strPoint.empty()) m_work.GetNextPointName(o.m_strPoint);
        HandPoint(*tool, o);
        return 1;
    }
    if (id == kCalibrationTool && step == 13 && !CDrawTool::HasLastPoint()) {
        // The calibration point is designated before it is measured: the
        // measurement just filed for it goes.
        LinkMessage(kMbIconInformation,
                    "Vous devez avant de prendre une mesure au GPS définir le point auquel "
                    "sera affectée cette mesure");
        const std::ptrdiff_t last = m_fieldBook.m_arrVisees.GetCount() - 1;
        if (last >= 0 && m_fieldBook.m_arrVisees.GetAt(last) == &o) {
            m_fieldBook.RemoveViseeAt(last);
            return 0;
        }
    }
    return -1;
}

void CFieldWorkPart::InstallToolHooks() {
    m_work.currentTool = [] { return CDrawTool::GetCurrentId(); };
    m_work.currentToolStep = [] {
        const CDrawTool* tool = CDrawTool::Current();
        return tool ? tool->GetStep() : 0;
    };
    // The default tool takes over from the one in progress.
    m_work.cancelTool = [] { CDrawTool::SelectTool(CDrawTool::kSelection); };
    m_work.onToolHandOff = [this](CVisee& o) { return HandToTool(o); };
    // Without a prism search the pane's button is the stake-out command.
    m_work.onImplantation = [this] { OnViewCommand(CImplantation::kCmdImplantation); };
    m_work.onRecordingDialog = [this] { m_work.EnregistrerPositionAshtech(); };
    m_work.onSounderText = [](const std::string& text) { SetRibbonEdit(kEditSondeur, text); };
    m_implantation.setRibbonEdit = [](int id, const std::string& text) { SetRibbonEdit(id, text); };
    m_implantation.refreshMeasurePane = [this] { m_work.UpdateMesureStatus(); };
}
