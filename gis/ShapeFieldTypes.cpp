#include "gis/ShapeFieldTypes.h"

#include <ogr_feature.h>

#include <QString>

std::vector<std::string> ShapeFieldTypeEntries() {
    std::vector<std::string> entries;
    for (int type = 0; type <= 13; ++type)
        entries.emplace_back(OGRFieldDefn::GetFieldTypeName(static_cast<OGRFieldType>(type)));
    for (int sub = 1; sub <= 3; ++sub)
        entries.emplace_back(OGRFieldDefn::GetFieldSubTypeName(static_cast<OGRFieldSubType>(sub)));
    return entries;
}

int ShapeFieldTypeEntry(std::int32_t type, std::int32_t subType) {
    return subType != 0 ? 13 + subType : type;
}

void ApplyShapeFieldTypeEntry(int entry, CShapeAttributeDesc& field) {
    if (entry < 0 || entry > 16) {
        field.m_nFieldType = kShapeString, field.m_nSubType = 0;
    } else if (entry <= 13) {
        field.m_nFieldType = entry, field.m_nSubType = 0;
    } else if (entry <= 15) {
        field.m_nFieldType = kShapeInteger, field.m_nSubType = entry - 13;
    } else {
        field.m_nFieldType = kShapeReal, field.m_nSubType = 3;
    }
    if (field.m_nFieldType != 2 && field.m_nFieldType != 3) field.m_nDecimals = 0;
}

std::string CheckShapeFieldEntry(std::string_view name, std::string_view width) {
    const QString trimmed = QString::fromUtf8(name.data(), static_cast<int>(name.size())).trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('\t')))
        return "Le nom du champ doit être renseigné et ne doit pas comporter d'espace";
    bool ok = false;
    const long long size = QString::fromUtf8(width.data(), static_cast<int>(width.size())).trimmed().toLongLong(&ok);
    if (!ok || size <= 0) return "La taille du champ ne doit pas être nulle";
    return {};
}
