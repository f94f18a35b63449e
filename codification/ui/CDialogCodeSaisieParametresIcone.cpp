/*
 * Edits the values, title and length of an icon sample and builds the code text for it.
 * OnInitDialog copies the code's numbers into six texts tied to the fields, and OnOK turns them
 * back into numbers and recounts the parameters. IconSampleCodeText reads the same m_nParam
 * values, so it reflects an edit once OK has stored it.
 */
#include "codification/ui/CDialogCodeSaisieParametresIcone.h"

#include "codification/CCode.h"
#include "codification/PenKeys.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

CDialogCodeSaisieParametresIcone::CDialogCodeSaisieParametresIcone(CCode* code, double* length,
                                                                   std::string* title, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCode(code), m_pLength(length), m_pTitle(title) {}

bool CDialogCodeSaisieParametresIcone::OnInitDialog() {
    if (m_pCode)
        for (int i = 0; i < 6 && i < m_pCode->m_nParamCount; ++i)
            m_strValues[static_cast<std::size_t>(i)] =
                std::to_string(m_pCode->m_nParam[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 6; ++i)
        AddField(kValues[i], m_strValues[static_cast<std::size_t>(i)], 0);
    if (m_pTitle) AddField(kTitle, *m_pTitle, 0);
    if (m_pLength) AddField(kLength, m_pLength);
    for (int i = 0; i < 6; ++i) {
        const std::string name =
            m_pCode ? m_pCode->m_strNomParam[static_cast<std::size_t>(i)] : std::string();
        const std::string caption =
            name.empty() ? platform::text::Format("Paramètre %d ($%d)", i + 1, i + 1) : name;
        if (QWidget* w = GetDlgItem(kNames[i])) platform::SetControlText(w, QString::fromStdString(caption));
    }
    return GDialog::OnInitDialog();
}

void CDialogCodeSaisieParametresIcone::OnOK() {
    GetFirstInvalidField();
    if (m_pCode) {
        std::array<std::string, 6> texts;
        for (std::size_t i = 0; i < 6; ++i) {
            texts[i] = std::string(platform::text::Trim(m_strValues[i]));
            m_pCode->m_nParam[i] = static_cast<std::int32_t>(platform::text::ToLong(texts[i]));
        }
        // The count is taken from the texts, because a converted number no longer tells an emptied
        // field from a filled one.
        m_pCode->m_nParamCount = CountParameterFields(texts);
    }
    GDialog::OnOK();
}

std::string IconSampleCodeText(const CCode& code) {
    std::string text = code.m_strCode + ".1";
    // With m_strCode "AB", m_nNbParam 2 and values 5 and 12, the text grows from "AB.1" to
    // "AB.1.5" and then "AB.1.5.12".
    for (int i = 0; i < code.m_nNbParam && i < 6; ++i)
        text = platform::text::Format("%s.%d", text.c_str(), code.m_nParam[static_cast<std::size_t>(i)]);
    return text;
}
