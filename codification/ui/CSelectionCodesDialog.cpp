#include "codification/ui/CSelectionCodesDialog.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeView.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/Commands.h"

#include <QListWidget>
#include <QSignalBlocker>

CSelectionCodesDialog::CSelectionCodesDialog(CKestDoc* doc, std::vector<CCode*>& result, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_result(result) {}

CSelectionCodesDialog::~CSelectionCodesDialog() = default;

bool CSelectionCodesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_pView = new CCodeView(m_pDoc, this);
    m_pView->AttachToControl(GetDlgItem(kTable), FieldBookOf(m_pDoc), nullptr);
    m_pView->ShowCodeList(&m_arrCodes);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
        const QSignalBlocker quiet(list);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        if (m_pDoc)
            for (const std::string& theme : CodificationOf(m_pDoc)->GetThemeList())
                new QListWidgetItem(QString::fromStdString(theme), list);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_bFilling) FillCodes();
        });
    }
    MarkAllThemes(true);
    return result;
}

void CSelectionCodesDialog::MarkAllThemes(bool on) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
        m_bFilling = true;
        if (on)
            list->selectAll();
        else
            list->clearSelection();
        m_bFilling = false;
    }
    FillCodes();
}

void CSelectionCodesDialog::FillCodes() {
    std::vector<std::string> themes;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) themes.push_back(list->item(i)->text().toStdString());
    m_arrCodes.clear();
    if (m_pDoc)
        for (std::ptrdiff_t i = 0; i < CodificationOf(m_pDoc)->m_arrCodes.GetCount(); ++i) {
            CCode* code = CodificationOf(m_pDoc)->m_arrCodes.GetAt(i);
            for (const std::string& theme : themes)
                if (code->IsInTheme(theme)) {
                    m_arrCodes.push_back(code);
                    break;
                }
        }
    if (m_pView) m_pView->ShowCodeList(&m_arrCodes);
}

bool CSelectionCodesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && (id == kAll || id == kNone)) {
        MarkAllThemes(id == kAll);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CSelectionCodesDialog::OnOK() {
    if (m_pView)
        for (CCode* code : m_pView->GetSelectedCodes())
            m_result.push_back(code);
    GDialog::OnOK();
}
