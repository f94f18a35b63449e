/*
 * The radio buttons select one of five cases, and the two tables decide which inputs and results
 * each case shows. Changing case empties the triangle and the result texts, so no value passes
 * from one case to another. Calculate then solves a copy of the bound inputs and formats the five
 * possible results, hidden ones included.
 */
#include "compute/ui/CDialogTriangle.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QRadioButton>

namespace {

// Inputs a b c alpha beta gamma, and results b c alpha beta gamma, by case.
constexpr std::array<std::array<bool, 6>, 5> kInputs = {
    {{1, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 1}, {1, 1, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0}, {1, 0, 0, 0, 1, 1}}};
// Each row complements the one above: case 1 takes a, b, gamma and shows c, alpha, beta. Side a is
// an input in every case and so has no result column.
constexpr std::array<std::array<bool, 5>, 5> kResults = {
    {{0, 0, 1, 1, 1}, {0, 1, 1, 1, 0}, {0, 1, 0, 1, 1}, {1, 1, 0, 0, 1}, {1, 1, 1, 0, 0}}};

} // namespace

CDialogTriangle::CDialogTriangle(QWidget* parent) : GDialog(kTemplateId, parent) {}

bool CDialogTriangle::OnInitDialog() {
    // The order must match both the columns of kInputs and the control ids: index 3 is alpha,
    // control 1314.
    double* inputs[] = {&m_triangle.a,     &m_triangle.b,    &m_triangle.c,
                        &m_triangle.alpha, &m_triangle.beta, &m_triangle.gamma};
    for (int i = 0; i < 6; ++i)
        AddField(static_cast<unsigned>(kFirstInput + i), inputs[i])->SetDigits(12, 2);
    const bool result = GDialog::OnInitDialog();
    // The case is set after the base initialisation, since it works on the controls and the fields
    // added above.
    SetCase(0);
    return result;
}

void CDialogTriangle::SetCase(int kase) {
    // A case outside 0 to 4 would index past the tables, so it is ignored and the current one
    // stays.
    if (kase < 0 || kase > 4) return;
    m_nCase = kase;
    m_triangle = {};
    for (std::string& r : m_results)
        r.clear();
    for (int i = 0; i < 5; ++i)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kCase0 + i))) {
            // Signals are held back so that a check made by the program is not taken for a click.
            const QSignalBlocker quiet(radio);
            radio->setChecked(i == kase);
        }
    for (int i = 0; i < 6; ++i)
        for (int id : {kFirstInput + i, kFirstInputLabel + i})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(kInputs[kase][i]);
    for (int i = 0; i < 5; ++i)
        for (int id : {kFirstResult + i, kFirstResultLabel + i})
            if (QWidget* w = GetDlgItem(id)) w->setVisible(kResults[kase][i]);
    DisplayFields(true);
    ShowResults();
}

void CDialogTriangle::Calculate() {
    // An unreadable input gets the focus, and the results already shown stay.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // Solving fills in the missing elements; on a copy, they do not end up in the bound inputs.
    XTriangle t = m_triangle;
    if (SolveTriangle(m_nCase, t)) {
        const double values[] = {t.b, t.c, t.alpha, t.beta, t.gamma};
        for (int i = 0; i < 5; ++i)
            m_results[static_cast<std::size_t>(i)] = platform::text::Format("%.3lf", values[i]);
    } else {
        for (std::string& r : m_results)
            r = "#####";
    }
    ShowResults();
}

void CDialogTriangle::ShowResults() {
    for (int i = 0; i < 5; ++i)
        platform::SetControlText(GetDlgItem(kFirstResult + i),
                                 QString::fromStdString(m_results[static_cast<std::size_t>(i)]));
}

bool CDialogTriangle::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if (id >= kCase0 && id < kCase0 + 5) {
            SetCase(id - kCase0);
            return true;
        }
        if (id == kCalculer) {
            Calculate();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
