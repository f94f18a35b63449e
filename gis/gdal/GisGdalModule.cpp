// The module of the GIS exchange's GDAL calls (XGisGdal).
#include "geodesy/gdal/GdalFolders.h"
#include "gis/XGisGdal.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Format1(const char* pattern, const std::string& arg) {
    std::string out;
    const std::string p(pattern);
    const auto at = p.find("%s");
    if (at == std::string::npos) return p;
    out = p.substr(0, at) + arg + p.substr(at + 2);
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool HasZ(OGRwkbGeometryType type) {
    return OGR_GT_HasZ(type) != 0;
}

OGRPoint MakePoint(const SGisVertex& v, bool z) {
    return z ? OGRPoint(v.x, v.y, v.z) : OGRPoint(v.x, v.y);
}

void AddVertex(OGRSimpleCurve& curve, const SGisVertex& v, bool z) {
    if (z)
        curve.addPoint(v.x, v.y, v.z);
    else
        curve.addPoint(v.x, v.y);
}

// The geometry of one object by the family of its geometry type; null when
// the object lacks the members its type needs.
std::unique_ptr<OGRGeometry> BuildGeometry(const SGisObject& object, OGRwkbGeometryType layerType) {
    const bool z = HasZ(layerType);
    const auto flat = wkbFlatten(static_cast<OGRwkbGeometryType>(object.m_geometryType));
    switch (flat) {
    case wkbPoint:
    case wkbMultiPoint: {
        if (object.m_points.empty()) return nullptr;
        if (object.m_points.size() == 1) return std::make_unique<OGRPoint>(MakePoint(object.m_points[0], z));
        auto multi = std::make_unique<OGRMultiPoint>();
        for (const auto& p : object.m_points) {
            OGRPoint pt = MakePoint(p, z);
            multi->addGeometry(&pt);
        }
        return multi;
    }
    case wkbLineString:
    case wkbMultiLineString: {
        if (object.m_polylines.empty()) return nullptr;
        if (object.m_polylines.size() == 1) {
            const auto& pl = object.m_polylines[0];
            auto line = std::make_unique<OGRLineString>();
            for (const auto& v : pl.m_vertices)
                AddVertex(*line, v, z);
            if (pl.m_closed && !pl.m_vertices.empty()) AddVertex(*line, pl.m_vertices.front(), z);
            return line;
        }
        auto multi = std::make_unique<OGRMultiLineString>();
        for (const auto& pl : object.m_polylines) {
            OGRLineString line;
            for (const auto& v : pl.m_vertices)
                AddVertex(line, v, z);
            multi->addGeometry(&line);
        }
        return multi;
    }
    case wkbPolygon:
    case wkbMultiPolygon: {
        if (object.m_polylines.empty()) return nullptr;
        // Each polyline is a ring; a ring inside another is its hole, so a
        // polygon layer gets polygons and no line strings it would refuse.
        std::vector<OGRGeometry*> polygons;
        for (const auto& pl : object.m_polylines) {
            if (pl.m_vertices.empty()) continue;
            auto* ring = new OGRLinearRing();
            for (const auto& v : pl.m_vertices)
                AddVertex(*ring, v, z);
            AddVertex(*ring, pl.m_vertices.front(), z);
            auto* poly = new OGRPolygon();
            poly->addRingDirectly(ring);
            polygons.push_back(poly);
        }
        if (polygons.empty()) return nullptr;
        if (polygons.size() == 1) return std::unique_ptr<OGRGeometry>(polygons[0]);
        int valid = 0;
        OGRGeometry* organised = OGRGeometryFactory::organizePolygons(
            polygons.data(), static_cast<int>(polygons.size()), &valid, nullptr);
        return std::unique_ptr<OGRGeometry>(organised);
    }
    default:
        return nullptr;
    }
}

void SetValue(OGRFeature& feature, int index, const SGisField& field, const SGisValue& value) {
    switch (field.m_type) {
    case OFTInteger:
        feature.SetField(index, static_cast<int>(value.m_integer));
        break;
    case OFTReal:
        feature.SetField(index, value.m_real);
        break;
    case OFTString:
        // Texts are UTF-8 inside the program, as GDAL wants them.
        feature.SetField(index, value.m_text.c_str());
        break;
    case OFTDate:
    case OFTTime:
    case OFTDateTime:
        if (value.m_date.m_valid)
            feature.SetField(index, value.m_date.m_year, value.m_date.m_month, value.m_date.m_day,
                             value.m_date.m_hour, value.m_date.m_minute,
                             static_cast<float>(value.m_date.m_second), 0);
        break;
    case OFTInteger64:
        feature.SetField(index, static_cast<GIntBig>(value.m_integer));
        break;
    default:
        break;
    }
}

// The files a data source of that driver leaves beside its main file, so
// that a new export does not keep stale ones of the old (a .prj from an
// export with a coordinate system, say).
std::vector<std::string> SidecarExtensions(const std::string& driver) {
    if (EQUAL(driver.c_str(), "ESRI Shapefile"))
        return {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx"};
    if (EQUAL(driver.c_str(), "MapInfo File")) return {".tab", ".dat", ".map", ".id", ".ind", ".mif", ".mid"};
    return {};
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::is_directory(to, ec)) {
        fs::remove_all(to, ec);
        if (ec) return false;
    }
    fs::rename(from, to, ec);
    return !ec;
}

// Whether a vertex of the table is off the plane: a table of 2D geometry
// types still holds the heights of its members, and the export keeps them.
bool TableHasHeights(const SGisTable& table) {
    for (const SGisObject& object : table.m_objects) {
        if (HasZ(static_cast<OGRwkbGeometryType>(object.m_geometryType))) return true;
        for (const SGisVertex& v : object.m_points)
            if (v.z != 0) return true;
        for (const SGisPolyline& pl : object.m_polylines)
            for (const SGisVertex& v : pl.m_vertices)
                if (v.z != 0) return true;
    }
    return false;
}

// The MapInfo layer option that fixes its integer grid over the table's
// extent, widened on every side: the driver's default bounds for a
// projected system are the whole projection, which rounds coordinates to
// centimetres and more.
std::string MapInfoBounds(const SGisTable& table) {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    const auto add = [&](const SGisVertex& v) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    };
    for (const SGisObject& object : table.m_objects) {
        for (const SGisVertex& v : object.m_points)
            add(v);
        for (const SGisPolyline& pl : object.m_polylines)
            for (const SGisVertex& v : pl.m_vertices)
                add(v);
    }
    if (minX > maxX) return {};
    const double margin = std::max({1000.0, maxX - minX, maxY - minY});
    char text[160];
    std::snprintf(text, sizeof text, "BOUNDS=%.3f,%.3f,%.3f,%.3f", std::floor(minX - margin),
                  std::floor(minY - margin), std::ceil(maxX + margin), std::ceil(maxY + margin));
    return text;
}

// GDAL's own messages go to the log while a file is read or written, never
// to the user; the first failure is kept, as the later ones follow from it.
class GdalFailures {
public:
    GdalFailures() {
        CPLErrorReset();
        CPLPushErrorHandlerEx(&GdalFailures::Handle, this);
    }
    ~GdalFailures() { CPLPopErrorHandler(); }
    GdalFailures(const GdalFailures&) = delete;
    GdalFailures& operator=(const GdalFailures&) = delete;
    bool Any() const { return !m_first.empty(); }
    const std::string& First() const { return m_first; }
    void Clear() { m_first.clear(); }

private:
    static void CPL_STDCALL Handle(CPLErr level, CPLErrorNum, const char* text) {
        auto* self = static_cast<GdalFailures*>(CPLGetErrorHandlerUserData());
        const std::string what = text && *text ? text : "erreur inconnue";
        if (level == CE_Debug) return;
        std::fprintf(stderr, "kestrane: GDAL: %s\n", what.c_str());
        if (level >= CE_Failure && self && self->m_first.empty()) self->m_first = what;
    }
    std::string m_first;
};

// Writes one object as a feature of the layer: its values into the fields
// the table's fields were matched to (-1 for none), its geometry in the
// coordinate system when given. True when the layer accepted it; an object of
// a point, line or polygon type that gives no geometry is not written.
bool WriteShapeFeature(const SGisObject& object, const SGisTable& table, const std::vector<int>& indexes,
                       OGRLayer& layer, OGRwkbGeometryType layerType, OGRSpatialReference* srs,
                       XGisExchangeServices& services) {
    OGRFeature* feature = OGRFeature::CreateFeature(layer.GetLayerDefn());
    if (feature == nullptr) return false;
    for (std::size_t i = 0; i < table.m_fields.size() && i < object.m_values.size(); ++i)
        if (indexes[i] >= 0) SetValue(*feature, indexes[i], table.m_fields[i], object.m_values[i]);
    const auto flat = wkbFlatten(static_cast<OGRwkbGeometryType>(object.m_geometryType));
    const bool needsGeometry = flat == wkbPoint || flat == wkbMultiPoint || flat == wkbLineString ||
                               flat == wkbMultiLineString || flat == wkbPolygon || flat == wkbMultiPolygon;
    std::unique_ptr<OGRGeometry> geometry = BuildGeometry(object, layerType);
    if (geometry == nullptr && needsGeometry) {
        OGRFeature::DestroyFeature(feature);
        return false;
    }
    // A spreadsheet's layer has no geometry field: its rows are the values.
    if (geometry != nullptr && layer.GetLayerDefn()->GetGeomFieldCount() > 0) {
        if (srs != nullptr) geometry->assignSpatialReference(srs);
        const OGRErr err = feature->SetGeometry(geometry.get());
        if (err != OGRERR_NONE) ReportOgrError(err, services);
    }
    const OGRErr err = layer.CreateFeature(feature);
    const bool ok = err == OGRERR_NONE;
    if (!ok) {
        ReportOgrError(err, services);
        services.ShowMessage("Impossible de créer les enregistrements", XGisExchangeServices::Icon::Error);
    }
    OGRFeature::DestroyFeature(feature);
    return ok;
}

void ReadValue(OGRFeature& feature, int index, const SGisField& field, SGisValue& value) {
    if (!feature.IsFieldSetAndNotNull(index)) return;
    value.m_text = feature.GetFieldAsString(index);
    switch (field.m_type) {
    case OFTInteger:
    case OFTInteger64:
        value.m_integer = feature.GetFieldAsInteger64(index);
        break;
    case OFTReal:
        value.m_real = feature.GetFieldAsDouble(index);
        break;
    case OFTDate:
    case OFTTime:
    case OFTDateTime: {
        int tz = 0;
        float second = 0;
        SGisDate& d = value.m_date;
        d.m_valid = feature.GetFieldAsDateTime(index, &d.m_year, &d.m_month, &d.m_day, &d.m_hour, &d.m_minute,
                                               &second, &tz) != 0;
        d.m_second = second;
        break;
    }
    default:
        break;
    }
}

SGisVertex VertexOf(const OGRSimpleCurve& curve, int i) {
    return {curve.getX(i), curve.getY(i), curve.getZ(i)};
}

// The members of one geometry; the object's geometry type follows it.
void AddMembers(const OGRGeometry& geometry, SGisObject& object) {
    const OGRwkbGeometryType type = geometry.getGeometryType();
    object.m_geometryType = static_cast<std::int32_t>(type);
    switch (type) {
    case wkbPoint:
    case wkbPoint25D:
    case wkbPointZM: {
        const auto& p = *geometry.toPoint();
        object.m_points.push_back({p.getX(), p.getY(), p.getZ()});
        break;
    }
    case wkbLineString:
    case wkbLineString25D:
    case wkbLineStringM:
    case wkbLineStringZM: {
        const auto& line = *geometry.toLineString();
        if (line.getNumPoints() == 0) break;
        SGisPolyline pl;
        for (int i = 0; i < line.getNumPoints(); ++i)
            pl.m_vertices.push_back(VertexOf(line, i));
        object.m_polylines.push_back(std::move(pl));
        break;
    }
    case wkbPolygon:
    case wkbPolygon25D:
    case wkbPolygonM:
    case wkbPolygonZM: {
        const OGRLinearRing* ring = geometry.toPolygon()->getExteriorRing();
        if (ring == nullptr || ring->getNumPoints() == 0) break;
        SGisPolyline pl;
        pl.m_closed = true;
        int n = ring->getNumPoints();
        if (n > 1 && ring->getX(n - 1) == ring->getX(0) && ring->getY(n - 1) == ring->getY(0)) --n;
        for (int i = 0; i < n; ++i)
            pl.m_vertices.push_back(VertexOf(*ring, i));
        object.m_polylines.push_back(std::move(pl));
        break;
    }
    case wkbMultiLineString:
    case wkbMultiLineString25D: {
        const auto& multi = *geometry.toMultiLineString();
        std::vector<SGisPolyline> made;
        for (int g = 0; g < multi.getNumGeometries(); ++g) {
            const OGRLineString& part = *multi.getGeometryRef(g);
            if (part.getNumPoints() == 0) continue;
            const SGisVertex first = VertexOf(part, 0);
            const bool continues = !made.empty() && !made.back().m_vertices.empty() &&
                                   std::fabs(made.back().m_vertices.back().x - first.x) <= 0.00001 &&
                                   std::fabs(made.back().m_vertices.back().y - first.y) <= 0.00001;
            if (!continues) made.emplace_back();
            for (int i = 0; i < part.getNumPoints(); ++i)
                made.back().m_vertices.push_back(VertexOf(part, i));
        }
        if (made.size() == 1)
            object.m_geometryType = type == wkbMultiLineString ? wkbLineString : wkbLineString25D;
        for (auto& pl : made)
            object.m_polylines.push_back(std::move(pl));
        break;
    }
    default:
        break;
    }
}

class GisGdalCalls final : public XGisGdal {
public:
    bool IsDriverAvailable(const std::string& driver) override {
        GDALAllRegister();
        return GetGDALDriverManager()->GetDriverByName(driver.c_str()) != nullptr;
    }

    bool IsVersionSupported() override {
        const int num = std::atoi(GDALVersionInfo("VERSION_NUM"));
        return num >= GDAL_COMPUTE_VERSION(2, 4, 0);
    }

    SOgrExportResult Export(const XOgrFormat& format, const std::string& folder, const std::string& layerName,
                            const SGisTable& table, int epsg, XGisExchangeServices& services) override {

        SOgrExportResult result;
        if (table.m_objects.empty()) return result;
        GDALAllRegister();
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.m_driver.c_str());
        if (driver == nullptr) {
            services.ShowMessage(Format1("%s : pilote non disponible.", format.m_driver),
                                 XGisExchangeServices::Icon::Error);
            return result;
        }
        // GDAL knows its drivers by their names whatever their case: so must
        // the options that depend on the driver.
        const bool shapefile = EQUAL(format.m_driver.c_str(), "ESRI Shapefile");
        auto layerType = static_cast<OGRwkbGeometryType>(table.m_objects.front().m_geometryType);
        if (TableHasHeights(table)) layerType = OGR_GT_SetZ(layerType);
        const GdalFailures gdalMessages;
        const fs::path target = fs::path(folder) / (layerName + format.m_extension);

        std::error_code ec;
        std::random_device rd;
        const fs::path work = fs::path(folder) / (".kst-export-" + std::to_string(rd()) + ".tmp");
        fs::create_directory(work, ec);
        const fs::path workTarget = work / target.filename();
        auto cleanup = [&] {
            std::error_code ignored;
            fs::remove_all(work, ignored);
        };

        CPLStringList options;
        if (!format.m_option.empty()) options.AddString(format.m_option.c_str());
        GDALDataset* ds =
            ec ? nullptr : driver->Create(workTarget.string().c_str(), 0, 0, 0, GDT_Unknown, options.List());
        if (ds == nullptr) {
            services.ShowMessage(Format1("Impossible de créer le fichier %s", target.string()),
                                 XGisExchangeServices::Icon::Information);
            cleanup();
            return result;
        }
        OGRSpatialReference srs;
        OGRSpatialReference* srsUsed = nullptr;
        if (epsg != 0 && srs.importFromEPSGA(epsg) == OGRERR_NONE) {
            srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            srsUsed = &srs;
        }
        // Texts are UTF-8 in the program; a shapefile says so in its .cpg rather
        // than recoding to Latin-1, which has no "€", "œ" or "’".
        CPLStringList layerOptions;
        if (shapefile) layerOptions.AddString("ENCODING=UTF-8");
        // A CSV file keeps its geometry as a WKT column, else it would be lost.
        if (EQUAL(format.m_driver.c_str(), "CSV")) layerOptions.AddString("GEOMETRY=AS_WKT");
        if (EQUAL(format.m_driver.c_str(), "MapInfo File")) {
            const std::string bounds = MapInfoBounds(table);
            if (!bounds.empty()) layerOptions.AddString(bounds.c_str());
        }
        OGRLayer* layer = ds->CreateLayer(layerName.c_str(), srsUsed, layerType, layerOptions.List());
        if (layer == nullptr) {
            services.ShowMessage(Format1("Impossible de créer la table %s", layerName),
                                 XGisExchangeServices::Icon::Error);
            GDALClose(ds);
            cleanup();
            return result;
        }
        // Each field's index is the one it got at its creation: names cut to ten
        // characters for shapefiles may collide, and a look-up by the cut name
        // would send both values to the first.
        std::vector<int> indexes(table.m_fields.size(), -1);
        for (std::size_t i = 0; i < table.m_fields.size(); ++i) {
            const SGisField& field = table.m_fields[i];
            if (field.m_notExported) continue;
            OGRFieldDefn defn(field.m_name.c_str(), static_cast<OGRFieldType>(field.m_type));
            defn.SetWidth(field.m_width < 0 ? 0 : field.m_width);
            defn.SetPrecision(field.m_precision);
            const int before = layer->GetLayerDefn()->GetFieldCount();
            // Some drivers accept a second field of a name and fail only at the
            // first feature; a table holding the same name twice is refused here.
            if (layer->GetLayerDefn()->GetFieldIndex(field.m_name.c_str()) >= 0 ||
                layer->CreateField(&defn, TRUE) != OGRERR_NONE ||
                layer->GetLayerDefn()->GetFieldCount() != before + 1) {
                services.ShowMessage(Format1("Impossible de créer le champ %s", field.m_name),
                                     XGisExchangeServices::Icon::Error);
                GDALClose(ds);
                cleanup();
                result.m_failed = static_cast<int>(table.m_objects.size());
                return result;
            }
            indexes[i] = before;
        }
        // One transaction for the whole table: a GeoPackage otherwise commits
        // every feature on its own, twenty times slower.
        const bool transaction = ds->StartTransaction() == OGRERR_NONE;
        int lastPercent = -1;
        std::size_t done = 0;
        for (const SGisObject& object : table.m_objects) {
            const int percent = static_cast<int>(100 * done++ / table.m_objects.size());
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!services.Progress(percent)) {
                    result.m_cancelled = true;
                    break;
                }
            }
            if (WriteShapeFeature(object, table, indexes, *layer, layerType, srsUsed, services))
                ++result.m_written;
            else
                ++result.m_failed;
        }
        if (transaction && ds->CommitTransaction() != OGRERR_NONE) {
            result.m_failed = static_cast<int>(table.m_objects.size());
            result.m_written = 0;
        }
        GDALClose(ds);
        if (result.m_cancelled) {
            cleanup();
            return result;
        }

        // The new files replace the old ones only once the data source is whole.
        const std::string stem = target.stem().string();
        for (const auto& ext : SidecarExtensions(format.m_driver)) {
            std::error_code ignored;
            fs::remove(fs::path(folder) / (stem + ext), ignored);
        }
        bool moved = true;
        for (const auto& entry : fs::directory_iterator(work, ec))
            if (!MoveOver(entry.path(), fs::path(folder) / entry.path().filename())) moved = false;
        cleanup();
        if (!moved || ec) {
            services.ShowMessage(Format1("Impossible de créer le fichier %s", target.string()),
                                 XGisExchangeServices::Icon::Information);
            return result;
        }
        result.m_ok = true;
        return result;
    }

    SOgrReadOutcome Read(const std::string& path, std::vector<SOgrLayerRead>& layers) override {
        GDALAllRegister();
        GdalFailures failures;
        GDALDataset* ds =
            static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
        SOgrReadOutcome outcome;
        if (ds == nullptr) {
            if (failures.Any()) outcome.m_openFailure = failures.First();
            return outcome;
        }
        outcome.m_opened = true;
        // Where GDAL stopped before the end: the layer, the count read before,
        // and GDAL's reason.
        const std::size_t before = layers.size();
        for (int l = 0; l < ds->GetLayerCount(); ++l) {
            OGRLayer* layer = ds->GetLayer(l);
            if (layer == nullptr) {
                GDALClose(ds);
                layers.resize(before);
                return outcome;
            }
            SOgrLayerRead read;
            read.m_table.m_name = Trim(layer->GetName());
            OGRFeatureDefn* defn = layer->GetLayerDefn();
            for (int f = 0; f < defn->GetFieldCount(); ++f) {
                const OGRFieldDefn* fd = defn->GetFieldDefn(f);
                read.m_table.m_fields.push_back({fd->GetNameRef(), static_cast<std::int32_t>(fd->GetType()),
                                                 fd->GetWidth(), fd->GetPrecision(), false});
            }
            layer->ResetReading();
            OGRFeature* feature = nullptr;
            while ((feature = layer->GetNextFeature()) != nullptr) {
                SGisObject object;
                object.m_values.resize(read.m_table.m_fields.size());
                for (std::size_t i = 0; i < read.m_table.m_fields.size(); ++i)
                    ReadValue(*feature, static_cast<int>(i), read.m_table.m_fields[i], object.m_values[i]);
                for (int g = 0; g < feature->GetGeomFieldCount(); ++g)
                    if (const OGRGeometry* geometry = feature->GetGeomFieldRef(g))
                        AddMembers(*geometry, object);
                read.m_table.m_objects.push_back(std::move(object));
                OGRFeature::DestroyFeature(feature);
            }
            outcome.m_total += read.m_table.m_objects.size();
            // A failure at opening (a GML refused by its parser) counts for the
            // first layer.
            if (failures.Any() && !outcome.m_stopped) {
                outcome.m_stopped = true;
                outcome.m_stopLayer = read.m_table.m_name;
                outcome.m_stopReason = failures.First();
                outcome.m_stopRead = read.m_table.m_objects.size();
            }
            failures.Clear();
            layers.push_back(std::move(read));
        }
        GDALClose(ds);
        outcome.m_complete = true;
        return outcome;
    }

    std::string FieldTypeName(int type) override {
        return OGRFieldDefn::GetFieldTypeName(static_cast<OGRFieldType>(type));
    }

    std::string FieldSubTypeName(int subType) override {
        return OGRFieldDefn::GetFieldSubTypeName(static_cast<OGRFieldSubType>(subType));
    }

    std::string GeometryTypeName(int type) override {
        const char* name = OGRGeometryTypeToName(static_cast<OGRwkbGeometryType>(type));
        return name ? name : "";
    }
};

} // namespace

KST_GDAL_MODULE_EXPORT void* KstGdalModule(const char* gdalData, const char* projLib) {
    ConfigureGdalFolders(gdalData, projLib);
    static GisGdalCalls module;
    return static_cast<XGisGdal*>(&module);
}
