// A rule of the shapefile import: the features of a shapefile layer that
// meet the condition become coded objects of the code.
#pragma once

#include "platform/archive/Serializable.h"

#include <string>

class CShapeToObjectRule : public platform::Serializable {
    KST_DECLARE_SERIAL(CShapeToObjectRule)

public:
    void Serialize(platform::Archive& ar) override;

    std::string m_strLayer;
    std::string m_strCode;
    // "FIELD=VALUE", optionally followed by "& FIELD=VALUE".
    std::string m_strCondition;
};
