/*
 * Edits the placement mode together with the exclusion layer and threshold kept in the generation
 * settings. Values of that section with no field here are read at opening only so that
 * ValidateData can write the section back whole.
 */
#include "view/ui/CDialogGenererAltitudes.h"

#include "settings/CodeGenerationSections.h"
#include "ui/XMessageBox.h"
#include "view/ui/ViewOptionDialogSupport.h"

using namespace kst::view;

CDialogGenererAltitudes::CDialogGenererAltitudes(const CKestDoc* doc, std::int32_t& mode, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_mode(mode), m_nMode(mode) {}

bool CDialogGenererAltitudes::OnInitDialog() {
    ReadKeyGenerer(m_strExclusion, m_nFlags, m_dPointX, m_dPointY, m_dAltiX, m_dAltiY, m_nPrecZ, m_dSeuilZ);
    AddField(kFixed, &m_nMode, 0, 0);
    AddField(kAlongLines, &m_nMode, 1, 0);
    AddField(kQuadrants, &m_nMode, 2, 0);
    AddField(kThreshold, &m_dSeuilZ);
    const bool result = GModalDialog::OnInitDialog();
    FillCodificationLayers(m_pDoc, this, kExclusion);
    ChooseComboName(this, kExclusion, m_strExclusion);
    return result;
}

bool CDialogGenererAltitudes::ValidateData() {
    std::string layer = ComboName(this, kExclusion);
    if (layer.size() > 20) layer.resize(20);
    // The layer is required and stored only when the quadrant bit stands alone: mode 5 (1 + 4)
    // keeps the layer read at opening. The cut to 20 characters comes first, so the name checked
    // is the name stored.
    const bool quadrantsOnly = m_nMode == 4;
    if (quadrantsOnly && !HasLayer(m_pDoc, layer)) {
        XMessageBoxId(kMbIconExclamation, 53346);
        return false;
    }
    WriteKeyGenerer(quadrantsOnly ? layer : m_strExclusion, m_nFlags, m_dPointX, m_dPointY, m_dAltiX, m_dAltiY,
                    m_nPrecZ, m_dSeuilZ);
    m_mode = m_nMode;
    return true;
}
