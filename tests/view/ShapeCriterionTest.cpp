// Shapefile criteria as (field, value) pairs: a missing field fails, and a
// criterion that the condition text could not hold is refused before it is
// stored.
#include "view/ShapeCriterion.h"

#include <gtest/gtest.h>

namespace {

using kst::view::XShapeCriterion;

TEST(ShapeCriterion, AShapeMatchesWhenEveryPairIsOneOfItsAttributes) {
    const std::vector<std::pair<std::string, std::string>> shape = {{"NATURE", "MUR"}, {"ETAT", "NEUF"}};
    const struct {
        std::vector<XShapeCriterion> criteria;
        bool matches;
    } cases[] = {
        {{}, true},
        {{{"NATURE", "MUR"}}, true},
        {{{"NATURE", "MUR"}, {"ETAT", "NEUF"}}, true},
        {{{"NATURE", "MUR"}, {"ETAT", "VIEUX"}}, false},
        {{{"HAUTEUR", "MUR"}}, false}, // a field the shape does not carry
        {{{"ETAT", "MUR"}}, false},    // a value of another field
    };
    for (const auto& c : cases)
        EXPECT_EQ(kst::view::ShapeMatchesCriteria(shape, c.criteria), c.matches)
            << (c.criteria.empty() ? "" : c.criteria.back().field);
}

TEST(ShapeCriterion, ASeparatorInAFieldOrValueIsRefused) {
    const struct {
        XShapeCriterion criterion;
        std::uint32_t refused;
    } cases[] = {{{"NATURE", "MUR"}, 0},      {{"NATURE", "A&B"}, 61951}, {{"NAT=URE", "MUR"}, 61951},
                 {{"NATURE", "=MUR"}, 61951}, {{"A&", "MUR"}, 61951},     {{"", ""}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kst::view::RefuseShapeCriteria({{"ETAT", "NEUF"}, c.criterion}), c.refused)
            << c.criterion.field << "=" << c.criterion.value;
}

} // namespace
