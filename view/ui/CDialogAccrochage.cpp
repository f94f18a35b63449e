/*
 * Ties the check boxes directly to the settings object passed in by reference, which must
 * therefore outlive the dialog.
 */
#include "view/ui/CDialogAccrochage.h"

CDialogAccrochage::CDialogAccrochage(CCadView::XSnapSettings& settings, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_settings(settings) {}

bool CDialogAccrochage::OnInitDialog() {
    static constexpr struct {
        unsigned id;
        int bit;
    } kKinds[] = {{2329, 0}, {3806, 1}, {2330, 2}, {2334, 3},  {3485, 4},  {2331, 5},
                  {2333, 6}, {2336, 7}, {2335, 8}, {2680, 10}, {2681, 11}, {4976, 14}};
    // Bits 9, 12 and 13 have no check box here, so each row names its bit instead of relying on
    // its position.
    for (const auto& kind : kKinds)
        AddField(kind.id, &m_settings.modes, kind.bit, 0);
    AddField(3778, &m_settings.exclusive, 0, 0);
    AddField(3996, &m_settings.snap3D, 0, 0);
    return GModalDialog::OnInitDialog();
}
