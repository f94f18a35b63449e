/*
 * Turns OGR field types and subtypes into the names and positions of a type list, and checks a
 * typed field name and width. The name functions go through NamesGdal and give empty results
 * without the GDAL module; the entry conversions and the check don't need it. The order in which
 * ShapeFieldTypeEntries fills its list is the numbering both conversions rely on, so the three
 * must change together.
 */
#include "gis/ShapeFieldTypes.h"

#include "gis/XGisGdal.h"
#include "settings/XMessageHook.h"

#include <QString>

namespace {
// The names are GDAL's: without its module the user is told once, and the
// names stay empty.
XGisGdal* NamesGdal() {
    std::string missing;
    XGisGdal* gdal = GisGdal(missing);
    // Static, so the message appears once per run although GisGdal is asked again at each call.
    static bool told = false;
    if (!gdal && !told) {
        told = true;
        XShowMessage(kMbIconError, missing);
    }
    return gdal;
}
} // namespace

std::vector<std::string> ShapeFieldTypeEntries() {
    std::vector<std::string> entries;
    XGisGdal* gdal = NamesGdal();
    if (!gdal) return entries;
    for (int type = 0; type <= 13; ++type)
        entries.push_back(gdal->FieldTypeName(type));
    for (int sub = 1; sub <= 3; ++sub)
        entries.push_back(gdal->FieldSubTypeName(sub));
    return entries;
}

std::string ShapeFieldTypeName(std::int32_t type, std::int32_t subType) {
    XGisGdal* gdal = NamesGdal();
    if (!gdal) return {};
    return subType != 0 ? gdal->FieldSubTypeName(subType) : gdal->FieldTypeName(type);
}

std::string GisGeometryTypeName(std::int32_t type) {
    XGisGdal* gdal = NamesGdal();
    return gdal ? gdal->GeometryTypeName(type) : std::string();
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
        // Entries 14 and 15 become integer subtypes 1 and 2, and entry 16 below real subtype 3. A
        // field of subtype 2 is entry 13 + 2 = 15, which comes back here as 15 - 13 = 2.
        field.m_nFieldType = kShapeInteger, field.m_nSubType = entry - 13;
    } else {
        field.m_nFieldType = kShapeReal, field.m_nSubType = 3;
    }
    if (field.m_nFieldType != 2 && field.m_nFieldType != 3) field.m_nDecimals = 0;
}

std::string CheckShapeFieldEntry(std::string_view name, std::string_view width) {
    // Only inner blanks are refused: " NOM " passes, "NOM RUE" doesn't. The trimmed text isn't
    // handed back to the caller.
    const QString trimmed = QString::fromUtf8(name.data(), static_cast<int>(name.size())).trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('\t')))
        return "Le nom du champ doit être renseigné et ne doit pas comporter d'espace";
    bool ok = false;
    const long long size = QString::fromUtf8(width.data(), static_cast<int>(width.size())).trimmed().toLongLong(&ok);
    if (!ok || size <= 0) return "La taille du champ ne doit pas être nulle";
    return {};
}
