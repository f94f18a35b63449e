// The drawing view's clipboard, the layer switch of the selection, and its
// small services to the frame: the selection manager's list, the network
// selector and the check results pane.
#include "view/CCadView.h"

#include "building/CReseau.h"
#include "document/CKestDoc.h"
#include "document/XEntityClipboard.h"
#include "settings/Texts.h"
#include "view/CDrawTool.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

std::function<void(const std::vector<std::string>&, int)> CCadView::s_fillNetworkCombo;

namespace {
constexpr std::int16_t kSight = 13, kStation = 14;
constexpr unsigned kMessageInformation = 64, kMessageError = 16, kMessageWarning = 48;
constexpr int kHintEntities = 2, kHintDisplay = 8;

QString NativeFormat() {
    return QString::fromLatin1(XEntityClipboard::kFormatName);
}
} // namespace

// Sightings and stations are left out of the copy. If nothing else is selected, the result is
// false and the clipboard data stays untouched.
bool CCadView::CopySelection(QMimeData& out) const {
    if (!m_pDocument) return false;
    std::vector<XEntity*> entities;
    for (XEntity* e : m_pDocument->GetSelection().Items())
        if (e->m_nKind != kSight && e->m_nKind != kStation) entities.push_back(e);
    if (entities.empty()) return false;
    XEntityClipboard::FormatId();
    const std::string bytes = XEntityClipboard::Write(*m_pDocument, entities);
    // The length is passed explicitly because the bytes may contain zeros, at which a plain C
    // string would end.
    out.setData(NativeFormat(), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return true;
}

// The result tells whether the data had the native format, not whether anything was pasted:
// refused data also gives true, after its message.
bool CCadView::PasteNativeData(const QMimeData& data) {
    if (!m_pDocument || !data.hasFormat(NativeFormat())) return false;
    const QByteArray raw = data.data(NativeFormat());
    // Entities are read into a list of their own first, so a failed read leaves the document as it
    // was.
    std::vector<std::unique_ptr<XEntity>> read;
    std::string error;
    if (!XEntityClipboard::Read(std::string(raw.constData(), static_cast<std::size_t>(raw.size())),
                                *m_pDocument, read, error)) {
        // Data from another program, or cut short: nothing of it is filed.
        std::fprintf(stderr, "kestrane: paste refused: %s\n", error.c_str());
        m_pDocument->ShowMessage(::GetString(61851), kMessageWarning);
        return true;
    }
    for (auto& e : read) {
        // The plain pointer is taken before the move, which leaves e empty; Select needs it
        // afterwards.
        XEntity* entity = e.get();
        m_pDocument->AddEntity(std::move(e));
        m_pDocument->Select(entity, nullptr);
    }
    m_pDocument->InvalidateEntityIndex();
    return true;
}

void CCadView::PasteOleItem(const QMimeData&) {
    if (m_pDocument) m_pDocument->ShowMessage(::GetString(1346), kMessageError);
}

void CCadView::Paste(const QMimeData* data) {
    if (!m_pDocument || !data) return;
    // The selection is emptied first, so that afterwards it holds just the pasted entities. The
    // count below and the hint to the views rely on this.
    m_pDocument->ClearSelection();
    if (data->hasFormat(NativeFormat())) {
        PasteNativeData(*data);
    } else {
        PasteOleItem(*data);
        return;
    }
    // Nothing selected means nothing was pasted, so the document is not marked as modified.
    if (m_pDocument->GetSelection().GetCount() == 0) return;
    m_pDocument->SetModifiedFlag(true);
    m_pDocument->UpdateAllViews(nullptr, kHintEntities, &m_pDocument->GetSelection());
}

// Works only with exactly one entity selected, whose layer is then switched off as a whole, along
// with whatever else lies on it.
void CCadView::TurnSelectedLayerOff() {
    if (!m_pDocument || m_pDocument->GetSelection().GetCount() != 1) return;
    auto* layer = dynamic_cast<XLayer*>(m_pDocument->GetSelection().GetAt(0)->m_pLayer);
    if (!layer) return;
    layer->SetOn(0);
    m_pDocument->UpdateAllViews(nullptr, kHintDisplay);
}

void CCadView::ShowSelectionList(const std::vector<XEntity*>& list) {
    if (m_showSelectionList) m_showSelectionList(list);
}

void CCadView::HideSelectionList() {
    if (m_hideSelectionList) m_hideSelectionList();
}

// The names keep the order of the document's networks, because ChooseReseauByPosition uses the
// chosen position as an index into that same list. If there is no current network, position 0 is
// passed.
void CCadView::FillNetworkCombo() {
    if (!m_pDocument || !s_fillNetworkCombo) return;
    std::vector<std::string> names;
    int current = 0;
    for (const CReseau* network : m_pDocument->m_arrReseaux.Items()) {
        if (network == m_pDocument->GetCurReseau()) current = static_cast<int>(names.size());
        names.push_back(network->m_strName);
    }
    s_fillNetworkCombo(names, current);
}

// Returns true only if the pane's hook exists and reports success; otherwise the user gets a
// message, provided there is a document.
bool CCadView::ShowVerificationResults() {
    if (m_showVerificationResults && m_showVerificationResults()) return true;
    if (m_pDocument) m_pDocument->ShowMessage(::GetString(33949), kMessageInformation);
    return false;
}
