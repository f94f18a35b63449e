// The document's GIS objects in the plain form the GDAL exchange writes and
// reads: a table's objects with their values and the geometry of their
// members, and back, the objects of a layer read from a file.
#pragma once

#include "gis/XOgrExchange.h"

#include <memory>
#include <string>
#include <vector>

class CShapeDirectory;
class XCode;
class CShapeRecordDesc;
class XEntity;
class XShape;

// Bit 2 of a field description's flags: the field is left out of every export.
inline constexpr std::int32_t kShapeFieldNotExported = 4;

// The chord tolerance, in metres, of polyline arcs written to GIS files.
inline constexpr double kShapeArcSagitta = 0.01;

// Appends to list the GIS objects among entities whose record belongs to
// the named table, in their order, and returns how many. With withCoded, the
// GIS objects attached to coded objects too; with a code filter only those
// whose code is in it (for a symbol placed on a pivot, the code at the top
// of its pivot chain), an empty filter admitting none.
int CollectTableObjects(std::vector<const XShape*>& list, const std::vector<XEntity*>& entities,
                        const std::string& tableName, bool withCoded = false,
                        const std::vector<std::string>* codeFilter = nullptr);

// The plain table of a GIS table's objects: its fields, and per object its
// values (read by each field's type) and geometry: point members as points,
// polylines (arcs cut into chords) and lines as polylines.
SGisTable BuildGisTable(const CShapeRecordDesc& table, const std::vector<const XShape*>& objects);

// Writes the objects of one table as one GIS file; nothing is written, and
// the result says so (m_ok true, m_written 0), when the table has no object.
SOgrExportResult ExportShapeObjects(const XOgrFormat& format, const std::string& folder, const std::string& layerName,
                                    const CShapeRecordDesc& table, const std::vector<const XShape*>& objects,
                                    int epsg, XGisExchangeServices& services);

// The table of a layer's name: made with the layer's fields when missing,
// else with them merged in (asking the user); none when the user refused.
CShapeRecordDesc* AddOgrLayerTable(CShapeDirectory& directory, const SGisTable& layer,
                                   XGisExchangeServices& services);

// Turns a layer read from a file into GIS objects of the table of its name,
// made with the layer's fields when missing, or merged with them (asking the
// user) when present; false, and no object, when the user refused.
bool MakeShapesFromLayer(const SGisTable& layer, CShapeDirectory& directory,
                         std::vector<std::unique_ptr<XShape>>& shapes, XGisExchangeServices& services);

// Rebuilds the members of the GIS object attached to a coded object from
// the object's nodes: a point type gets a point on the first node, a
// multipoint type one point per node, a line or polygon type of a symbol
// object its closed outline at the first node's height. Nothing for a GIS
// object that is not the coded object's own.
// A line or polygon type that gets no line from an object with nodes is
// said to services when given.
void BuildMembersFromCodedObject(XShape& shape, XCode& code, XGisExchangeServices* services = nullptr);
