/*
 * Converts between the drawing's GIS objects and the plain tables exchanged with GDAL. On export,
 * CollectTableObjects picks the shapes of one table and ExportShapeObjects sends them on in the
 * form BuildGisTable gives them. On import, MakeShapesFromLayer first settles the layer's fields
 * through AddOgrLayerTable, then makes one shape per object. BuildMembersFromCodedObject rebuilds
 * a shape's members from its coded object; BuildGisTable reads members as they stand, so the
 * rebuild has to come first when the geometry changed.
 */
#include "gis/XShapeOgr.h"

#include "codification/CCode.h"
#include "codification/CShapeDirectory.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "gis/ShapeTypes.h"
#include "settings/CShapeRecord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The text is kept for each type, with the typed member filled beside it. A date text that does
// not parse leaves m_date.m_valid false, so readers must test that before using the parts.
SGisValue ValueOf(const CShapeField& field) {
    SGisValue v;
    v.m_text = field.m_strText;
    switch (field.m_nType) {
    case kShapeInteger: v.m_integer = field.m_nValue; break;
    case kShapeInteger64: v.m_integer = field.m_lValue; break;
    case kShapeReal: v.m_real = field.m_dValue; break;
    case kShapeDate:
    case kShapeTime:
    case kShapeDateTime: {
        XShapeDateTime t;
        if (ParseShapeDateTime(field.m_strText, field.m_nType, t)) {
            v.m_date = {true, t.year, t.month, t.day, t.hour, t.minute, double(t.second)};
        }
        break;
    }
    default: break;
    }
    return v;
}

SGisPolyline PolylineOf(const XPolyline& polyline) {
    SGisPolyline out;
    // chords owns the copy and must live as long as source refers to it. Without a copy the
    // polyline's own vertices are read.
    std::unique_ptr<XPolyline> chords = polyline.CloneWithArcsAsSegments(kShapeArcSagitta);
    const XPolyline& source = chords ? *chords : polyline;
    for (const auto& vertex : source.GetVertexList())
        out.m_vertices.push_back({vertex->m_x, vertex->m_y, vertex->m_z});
    out.m_closed = polyline.IsClosed();
    return out;
}

void AddGeometry(const XEntity& member, SGisObject& object) {
    if (member.m_nKind == XPoint::kKind) {
        const auto& v = static_cast<const XPoint&>(member);
        object.m_points.push_back({v.m_x, v.m_y, v.m_z});
    } else if (member.m_nKind == XPolyline::kKind) {
        object.m_polylines.push_back(PolylineOf(static_cast<const XPolyline&>(member)));
    } else if (member.m_nKind == XLine::kKind) {
        SGisPolyline line;
        // XLine numbers its ends from 1; the result is an open polyline of two vertices.
        for (int i = 1; i <= 2; ++i) {
            const auto p = member.GetVertex(i);
            line.m_vertices.push_back({p[0], p[1], p[2]});
        }
        object.m_polylines.push_back(std::move(line));
    }
}

// 3 May 2024 at 09:07:59.8 gives "2024-05-03" for a date, "09:07:59" for a time, and both joined
// by a space for other types. The seconds are cut because rounding could give "60".
std::string DateText(const SGisDate& d, int type) {
    char date[16], time[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.m_year, d.m_month, d.m_day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", d.m_hour, d.m_minute, int(d.m_second));
    if (type == kShapeDate) return date;
    if (type == kShapeTime) return time;
    return std::string(date) + " " + time;
}

// A symbol placed by an associated code answers for the code at the top of
// its pivot chain; the walk stops on a chain that loops.
bool AdmittedCode(const XCode& code, const std::vector<std::string>& filter) {
    // A code that is no symbol is its own top. A symbol pivoting on itself ends the walk at once,
    // a longer loop after 1000 steps. An empty filter admits nothing, unlike a null one in
    // CollectTableObjects, which lets each coded object through.
    const XCode* top = &code;
    for (int guard = 0; guard < 1000; ++guard) {
        const auto* symbol = dynamic_cast<const XSymbole*>(top);
        const XCode* pivot = symbol ? symbol->GetPivotObject() : nullptr;
        if (!pivot || pivot == top) break;
        top = pivot;
    }
    return std::find(filter.begin(), filter.end(), top->m_strCodeName) != filter.end();
}

} // namespace

// Appends to the list and returns just the number added. The pointers are borrowed, so the shapes
// must outlive the list. codeFilter concerns coded objects alone; a shape standing on its own is
// judged by its table.
int CollectTableObjects(std::vector<const XShape*>& list, const std::vector<XEntity*>& entities,
                        const std::string& tableName, bool withCoded, const std::vector<std::string>* codeFilter) {
    int added = 0;
    const auto ofTable = [&tableName](const XShape* shape) {
        return shape && shape->HasRecord() && shape->GetRecord()->m_strTable == tableName;
    };
    for (XEntity* e : entities) {
        if (!e) continue;
        const XShape* shape = nullptr;
        if (e->m_nKind == XShape::kKind) {
            shape = static_cast<const XShape*>(e);
        } else if (withCoded && e->m_nKind == XCode::kKind) {
            const auto* code = static_cast<const XCode*>(e);
            if (codeFilter && !AdmittedCode(*code, *codeFilter)) continue;
            shape = code->GetShapeData();
        }
        if (ofTable(shape)) {
            list.push_back(shape);
            ++added;
        }
    }
    return added;
}

SGisTable BuildGisTable(const CShapeRecordDesc& table, const std::vector<const XShape*>& objects) {
    SGisTable out;
    out.m_name = table.m_strName;
    for (const auto& desc : table.m_arrAttributes) {
        SGisField f;
        f.m_name = desc->m_strName;
        f.m_type = desc->m_nFieldType;
        f.m_width = desc->m_nWidth;
        f.m_precision = desc->m_nDecimals;
        // The field is flagged rather than left out, so that value i of an object still belongs to
        // field i.
        f.m_notExported = (desc->m_nEditable & kShapeFieldNotExported) != 0;
        out.m_fields.push_back(std::move(f));
    }
    for (const XShape* shape : objects) {
        SGisObject object;
        object.m_geometryType = shape->m_nGeometryType;
        const CShapeRecord* record = shape->GetRecord();
        for (const auto& desc : table.m_arrAttributes) {
            // Values go by field name: a record made before a field was
            // added does not shift the values after it.
            const CShapeField* field = record ? record->Find(desc->m_strName) : nullptr;
            // A field the record lacks still takes its place, with empty text, zero numbers and no
            // valid date.
            object.m_values.push_back(field ? ValueOf(*field) : SGisValue{});
        }
        for (const auto& member : shape->Members())
            if (member) AddGeometry(*member, object);
        out.m_objects.push_back(std::move(object));
    }
    return out;
}

SOgrExportResult ExportShapeObjects(const XOgrFormat& format, const std::string& folder, const std::string& layerName,
                                    const CShapeRecordDesc& table, const std::vector<const XShape*>& objects,
                                    int epsg, XGisExchangeServices& services) {
    if (objects.empty()) {
        SOgrExportResult none;
        // Nothing to write counts as success here, whereas ExportOgrTable returns m_ok false for
        // an empty table.
        none.m_ok = true;
        return none;
    }
    return ExportOgrTable(format, folder, layerName, BuildGisTable(table, objects), epsg, services);
}

// Null means that the table could not be created or that the user refused the merge. A new table
// takes the layer's fields without asking.
CShapeRecordDesc* AddOgrLayerTable(CShapeDirectory& directory, const SGisTable& layer,
                                   XGisExchangeServices& services) {
    CShapeRecordDesc* table = directory.Find(layer.m_name);
    if (!table) {
        table = directory.CreateTable(layer.m_name);
        if (!table) return nullptr;
        for (const SGisField& f : layer.m_fields) {
            auto desc = std::make_unique<CShapeAttributeDesc>(f.m_name, f.m_type);
            desc->m_nWidth = f.m_width;
            desc->m_nDecimals = f.m_precision;
            table->m_arrAttributes.push_back(std::move(desc));
        }
    } else {
        // The merge may change its list before the user refuses, so it works on this copy and the
        // table itself is written only after full agreement.
        std::vector<SGisField> fields;
        for (const auto& desc : table->m_arrAttributes) {
            SGisField f;
            f.m_name = desc->m_strName;
            f.m_type = desc->m_nFieldType;
            f.m_width = desc->m_nWidth;
            f.m_precision = desc->m_nDecimals;
            fields.push_back(std::move(f));
        }
        if (!MergeOgrLayerFields(fields, table->m_strName, layer.m_fields, services)) return nullptr;
        // Fields the user accepted: existing ones take the file's form, new
        // ones are appended, each keeping the order of the merged list.
        for (const SGisField& f : fields) {
            CShapeAttributeDesc* desc = table->FindField(f.m_name);
            if (!desc) {
                table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(f.m_name, f.m_type));
                desc = table->m_arrAttributes.back().get();
            }
            desc->m_nFieldType = f.m_type;
            desc->m_nWidth = f.m_width;
            desc->m_nDecimals = f.m_precision;
        }
    }
    return table;
}

bool MakeShapesFromLayer(const SGisTable& layer, CShapeDirectory& directory,
                         std::vector<std::unique_ptr<XShape>>& shapes, XGisExchangeServices& services) {
    CShapeRecordDesc* table = AddOgrLayerTable(directory, layer, services);
    if (!table) return false;
    for (const SGisObject& object : layer.m_objects) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = object.m_geometryType;
        // Made after the merge, so that the record has the fields just added. Table fields the
        // layer lacks keep what CreateRecord gave them.
        CShapeRecord& record = shape->CreateRecord(*table);
        for (std::size_t i = 0; i < layer.m_fields.size() && i < object.m_values.size(); ++i) {
            CShapeField* field = record.Find(layer.m_fields[i].m_name);
            if (!field) continue;
            const SGisValue& v = object.m_values[i];
            // GDAL's text of a date ("2024/05/03") is none of the record's
            // fixed forms, so dates are written again from their parts.
            const bool dated = field->m_nType == kShapeDate || field->m_nType == kShapeTime ||
                               field->m_nType == kShapeDateTime;
            // The table's field type picks the form: a date and time read into a date field is
            // stored as its date alone. Without valid parts the text is used as read. This must
            // precede the typed assignments below, which would otherwise be overwritten.
            CShapeRecord::SetValueFromText(*field, dated && v.m_date.m_valid ? DateText(v.m_date, field->m_nType)
                                                                             : v.m_text);
            // The typed value read by GDAL wins over a re-read of its text.
            if (field->m_nType == kShapeInteger) field->m_nValue = static_cast<std::int32_t>(v.m_integer);
            else if (field->m_nType == kShapeInteger64) field->m_lValue = v.m_integer;
            else if (field->m_nType == kShapeReal) field->m_dValue = v.m_real;
        }
        for (const SGisVertex& p : object.m_points) {
            auto* point = new XPoint();
            point->m_x = p.x;
            point->m_y = p.y;
            point->m_z = p.z;
            point->UpdateExtents();
            shape->AddMember(point);
        }
        for (const SGisPolyline& line : object.m_polylines) {
            auto polyline = std::make_unique<XPolyline>();
            for (const SGisVertex& p : line.m_vertices) polyline->AddVertex(std::make_unique<XVertex>(p.x, p.y, p.z));
            polyline->SetClosed(line.m_closed);
            polyline->UpdateExtents();
            // release hands the polyline over to the shape.
            shape->AddMember(polyline.release());
        }
        shape->UpdateExtents();
        shapes.push_back(std::move(shape));
    }
    return true;
}

namespace {

// The line of an alignment its GIS object takes: with bit 0 ("Base") of the
// code's export mask its first drawn entity (its axis), else the first drawn
// polyline of an offset whose bit (its index + 1: index 0 is the drawn base
// line) the mask sets. None when the mask picks nothing drawn.
const CCode* CodeOf(const XCode& object) {
    // Null when the object is in no code document or its code is unknown there. ExportedLine then
    // assumes mask 1, and BuildMembersFromCodedObject skips the outline centre.
    const auto* doc = dynamic_cast<const XCodeDocument*>(object.m_pDoc);
    return doc ? doc->FindCode(object.m_strCodeName) : nullptr;
}

// Code option: a point object's GIS point is the centre of its outline.
constexpr int kPointAtOutlineCentre = 28;

// The centre of area of the object's outline; false without an outline or
// for one without area.
bool OutlineCentroid(XCode& object, double& x, double& y) {
    const std::unique_ptr<XPolyline> outline(object.BuildClosedPolyline(false));
    if (!outline) return false;
    std::vector<std::pair<double, double>> ring;
    for (const auto& v : outline->GetVertexList())
        ring.emplace_back(v->m_x, v->m_y);
    const std::size_t n = ring.size();
    if (n < 3) return false;
    // About the first vertex, so that survey coordinates keep their digits.
    const double ox = ring[0].first, oy = ring[0].second;
    double area2 = 0, cx = 0, cy = 0;
    // Each edge adds the cross product of its ends to area2, twice the signed area. The square
    // (0,0), (2,0), (2,2), (0,2) gives 0, 4, 4, 0, so area2 is 8 and cx is 4*4 + 2*4 = 24. A
    // repeated closing vertex adds 0, since it lies at the local origin.
    for (std::size_t i = 0; i < n; ++i) {
        const double x0 = ring[i].first - ox, y0 = ring[i].second - oy;
        const double x1 = ring[(i + 1) % n].first - ox, y1 = ring[(i + 1) % n].second - oy;
        const double cross = x0 * y1 - x1 * y0;
        area2 += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
    }
    if (std::fabs(area2) < 1e-12) return false;
    // The divisor is six times the area, so three times area2: 24 / 24 = 1 for the square. A ring
    // running the other way changes the sign of both sums and area2, and the centre stays the
    // same.
    x = ox + cx / (3 * area2);
    y = oy + cy / (3 * area2);
    return true;
}

const XPolyline* ExportedLine(const XCode& object) {
    const std::vector<XEntity*>& graphics = object.GetGraphics();
    if (graphics.empty()) return nullptr;
    const CCode* code = CodeOf(object);
    const std::uint32_t mask = code ? code->m_nExportShape : 1u;
    // Bit 0 settles the choice: when the first entity is no polyline the result is null and the
    // offsets are not tried.
    if (mask & 1u) return dynamic_cast<const XPolyline*>(graphics.front());
    for (std::size_t i = 1; i < graphics.size(); ++i) {
        const auto* line = dynamic_cast<const XPolyline*>(graphics[i]);
        // The index is tested against bit index + 1: mask 4 takes index 1 and not index 0. The
        // limit of 31 keeps the shift within the 32 bits of the mask. When several match, the
        // first in drawing order wins.
        const int index = line ? line->m_nSpare : -1;
        if (index >= 0 && index < 31 && ((mask >> (index + 1)) & 1u)) return line;
    }
    return nullptr;
}

} // namespace

// A shape that is not the code's own GIS data is left untouched. Otherwise the old members go
// first, so a second call does not double them, and a geometry type not handled below leaves the
// shape empty.
void BuildMembersFromCodedObject(XShape& shape, XCode& code, XGisExchangeServices* services) {
    if (code.GetShapeData() != &shape) return;
    shape.ClearMembers();
    const auto addPointAt = [&shape](double x, double y, double z) {
        auto* point = new XPoint();
        point->m_x = x;
        point->m_y = y;
        point->m_z = z;
        point->UpdateExtents();
        shape.AddMember(point);
    };
    const auto addPoint = [&addPointAt](const CCodeVertex& node) {
        addPointAt(node.m_dX, node.m_dY, node.m_dZ);
    };
    const CCodeVertex* first = code.m_vertices.empty() ? nullptr : code.m_vertices.front().get();
    switch (WkbTypeToShpType(shape.m_nGeometryType)) {
    case 1:
    case 11:
    case 21: {
        // A symbol drawn away from its node is where it is drawn.
        auto* symbol = dynamic_cast<XSymbole*>(&code);
        double dx = 0, dy = 0;
        if (symbol && first) symbol->GetSymbolDisplacement(dx, dy);
        double cx = 0, cy = 0;
        const CCode* definition = CodeOf(code);
        // The displacement can differ from 0 only when there is a symbol, so symbol is not null
        // here. It goes through ToWorld before being added to the node: a node at (100, 50) with
        // out (2, -1) gives (102, 49), at the node's height. This case comes before the outline
        // centre, and the plain first vertex is the last resort.
        if (first && (dx != 0 || dy != 0)) {
            const double in[3] = {dx, dy, 0};
            double out[3];
            symbol->ToWorld(in, out);
            addPointAt(first->m_dX + out[0], first->m_dY + out[1], first->m_dZ);
        } else if (definition && definition->TestOption(kPointAtOutlineCentre) &&
                   OutlineCentroid(code, cx, cy)) {
            addPointAt(cx, cy, first ? first->m_dZ : 0);
        } else if (first) {
            addPoint(*first);
        }
        break;
    }
    case 8:
    case 18:
    case 28:
        for (const auto& node : code.m_vertices)
            if (node) addPoint(*node);
        break;
    case 3:
    case 5:
    case 13:
    case 15:
    case 23:
    case 25:
    case 31:
        if (dynamic_cast<XAlignement*>(&code)) {
            // Cloned because the object's graphics keep the original. When the mask picks nothing,
            // no member is added and the message below follows.
            if (const XPolyline* source = ExportedLine(code)) shape.AddMember(source->Clone());
        } else if (dynamic_cast<XSymbole*>(&code) && !code.m_vertices.empty()) {
            std::unique_ptr<XPolyline> outline(code.BuildClosedPolyline(false));
            // Leaves the switch, so a symbol without an outline gets neither members nor the
            // message.
            if (!outline) break;
            // The outline is laid flat at the height of the symbol's first vertex.
            for (const auto& vertex : outline->GetVertexList()) vertex->m_z = code.m_vertices.front()->m_dZ;
            outline->UpdateExtents();
            shape.AddMember(outline.release());
        }
        // Without services the shape stays empty in silence. A first vertex without a sighting
        // still gives the message, with both names empty.
        if (shape.Members().empty() && first && services) {
            const CVisee* visee = first->GetVisee();
            const std::string station = visee ? visee->m_strStation : std::string();
            const std::string point = visee ? visee->m_strPoint : std::string();
            services->ShowMessage("Impossible d'exporter le shape lié à la visée de " + station + " vers " +
                                      point + ". Un seul point est défini",
                                  XGisExchangeServices::Icon::Information);
        }
        break;
    default: break;
    }
    // Comes after the switch so that the extents follow the rebuilt members, whichever case ran.
    shape.UpdateExtents();
}
