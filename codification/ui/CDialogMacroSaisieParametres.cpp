/*
 * Edits a macro's parameter values in place, through rows typed on a keypad. m_strValues holds the
 * texts of the visible rows, while the macro's m_arrValues holds one text per parameter;
 * ShowParameters copies from macro to rows and StoreValues from rows to macro. A keypad key goes
 * through OnCommand to UpdateDefaults, which stores the rows and then recomputes the parameters
 * whose formulas depend on the typed one. InstallMacroParameterDialog registers the dialog with
 * CMacro.
 */
#include "codification/ui/CDialogMacroSaisieParametres.h"
#include "codification/XCodeDocument.h"

#include "codification/CMacro.h"
#include "codification/ui/CColorLookup.h"
#include "codification/ui/CDialogCodeSaisieParametres.h"
#include "document/XDocDrawing.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XFormuleContext.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

CDialogMacroSaisieParametres::CDialogMacroSaisieParametres(XDocDrawing* doc, CMacro& macro, QWidget* parent)
    : CParameterKeypadDialog(parent), m_pDoc(doc), m_macro(macro) {}

bool CDialogMacroSaisieParametres::OnInitDialog() {
    for (int i = 0; i < 6; ++i)
        AddField(static_cast<unsigned>(kFields[i]), m_strValues[static_cast<std::size_t>(i)], 0);
    const bool result = GDialog::OnInitDialog();
    InstallKeypad();
    // Must come before UpdateDefaults, which begins by storing the rows: rows not yet loaded would
    // overwrite the macro's values with empty texts.
    ShowParameters();
    UpdateDefaults();
    if (QLineEdit* f = Field(0)) f->setFocus();
    return result;
}

void CDialogMacroSaisieParametres::ShowParameters() {
    const int count = std::max(0, m_macro.m_nParamCount);
    for (int row = 0; row < 6; ++row) {
        const int p = m_nFirst + row;
        // With four parameters and m_nFirst at 0, rows 0 to 3 are shown and rows 4 and 5 hidden.
        const bool shown = p < count;
        const auto index = static_cast<std::size_t>(p);
        if (shown) {
            m_strValues[static_cast<std::size_t>(row)] =
                index < m_macro.m_arrValues.size() ? m_macro.m_arrValues[index] : std::string();
            DisplayField(static_cast<unsigned>(kFields[row]));
            if (QWidget* label = GetDlgItem(kLabels[row]))
                platform::SetControlText(label, QString::fromStdString(index < m_macro.m_arrPrompts.size()
                                                                           ? m_macro.m_arrPrompts[index]
                                                                           : std::string()));
        }
        for (int id : {kLabels[row], kFields[row]})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(shown);
    }
}

void CDialogMacroSaisieParametres::StoreValues() {
    GetFirstInvalidField();
    const int count = std::max(0, m_macro.m_nParamCount);
    // The array grows but is not shortened; UpdateDefaults relies on it holding at least count
    // entries.
    if (m_macro.m_arrValues.size() < static_cast<std::size_t>(count))
        m_macro.m_arrValues.resize(static_cast<std::size_t>(count));
    for (int row = 0; row < 6 && m_nFirst + row < count; ++row)
        m_macro.m_arrValues[static_cast<std::size_t>(m_nFirst + row)] =
            std::string(platform::text::Trim(m_strValues[static_cast<std::size_t>(row)]));
}

void CDialogMacroSaisieParametres::UpdateDefaults(int n) {
    StoreValues();
    const int count = std::max(0, m_macro.m_nParamCount);
    // The formulas read six parameters at least.
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(count, 6)), 0);
    for (int j = 0; j < count; ++j)
        values[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(
            platform::text::ToLong(m_macro.m_arrValues[static_cast<std::size_t>(j)]));
    const double scale = m_pDoc ? m_pDoc->GetScaleDenominator() : 1.0;
    // Typing into parameter 2 searches for "$2"; the default n of 0 searches for "$" and so
    // refreshes whatever formula names a parameter.
    const std::string key = n >= 1 && n <= count ? "$" + std::to_string(n) : std::string("$");
    for (int j = 0; j < count; ++j) {
        const auto index = static_cast<std::size_t>(j);
        // The parameter being typed is skipped, otherwise its own formula would replace what the
        // user enters.
        if (j + 1 == n || index >= m_macro.m_arrDefaults.size()) continue;
        const std::string& formula = m_macro.m_arrDefaults[index];
        if (formula.find(key) == std::string::npos) continue;
        // Each formula sees the values computed before it.
        XFormuleContext context(values.data(), static_cast<std::uint32_t>(count), scale);
        std::int16_t pieces = 0;
        const std::vector<double> result = context.EvaluateList(formula, pieces);
        if (result.empty()) continue;
        char text[64];
        // The result is kept as a whole number, and values takes it back from the text, so later
        // formulas use what is displayed: 2.6 becomes "3" and counts as 3.
        std::snprintf(text, sizeof text, "%.0lf", result.front());
        m_macro.m_arrValues[index] = text;
        values[index] = static_cast<std::int32_t>(platform::text::ToLong(text));
        const int row = j - m_nFirst;
        // A parameter outside the visible rows changes in the macro alone.
        if (row >= 0 && row < 6) {
            m_strValues[static_cast<std::size_t>(row)] = text;
            DisplayField(static_cast<unsigned>(kFields[row]));
        }
    }
}

bool CDialogMacroSaisieParametres::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!TypeKeypadKey(wParam)) return GDialog::OnCommand(wParam, sender);
    // Parameters are numbered from 1 and rows from 0: row 2 with m_nFirst at 0 gives n = 3.
    UpdateDefaults(m_nFirst + m_nCurrent + 1);
    return true;
}

void CDialogMacroSaisieParametres::OnOK() {
    StoreValues();
    GDialog::OnOK();
}

void InstallMacroParameterDialog(QWidget* parent) {
    CMacro::SetParameterDialog([parent](CMacro& macro, XCodeDocument* document) {
        // A document that is not an XDocDrawing arrives as null, and the formulas then use a scale
        // of 1. The parent pointer is captured, so it must stay valid as long as the callback is
        // registered.
        CDialogMacroSaisieParametres dialog(dynamic_cast<XDocDrawing*>(document), macro, parent);
        return dialog.DoModal() == platform::kIdOk;
    });
}
