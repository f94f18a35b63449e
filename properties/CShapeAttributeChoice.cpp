#include "properties/CShapeAttributeChoice.h"

#include <utility>

namespace {

ShapeListChooser& ListChooser() {
    static ShapeListChooser chooser;
    return chooser;
}

} // namespace

ShapeListChooser SetShapeListChooser(ShapeListChooser chooser) {
    return std::exchange(ListChooser(), std::move(chooser));
}

bool ChooseShapeAttributeValue(CShapeField& field) {
    if (!field.m_pDesc) return false;
    const std::vector<std::string> items = ShapeDomainChoices(field.m_pDesc->m_strDefault);
    if (items.empty() || !ListChooser()) return false;
    // Nothing preselected: an OK without a selection empties the value.
    std::string text;
    if (!ListChooser()(items, text)) return false;
    CShapeRecord::SetValueFromText(field, text);
    return true;
}
