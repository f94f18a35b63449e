// The document's GIS tables written to GIS files and GIS files read into the
// document, over the GDAL exchange of gis/.
#pragma once

#include "gis/XOgrExchange.h"

#include <string>
#include <vector>

class CKestDoc;
class CVisee;
class CShapeRecordDesc;
class CShapeToObjectRule;
class XShape;

// Writes one table's objects as one data source named layerName in folder;
// the members of coded objects' GIS objects are rebuilt first.
// False when the list is empty, its first object has no record, the table
// is not in the document's directory, or the file, the layer or a field
// could not be made; failed, when given, counts the objects not written.
bool ExportShapeTable(CKestDoc& doc, const XOgrFormat& format, const std::string& folder,
                      const std::string& layerName, const std::string& tableName,
                      const std::vector<const XShape*>& objects, int epsg, XGisExchangeServices& services,
                      int* failed = nullptr, int* written = nullptr);

// Reads the GIS files in order, each layer becoming GIS objects of the table
// of its name in the document. A file that cannot be read stops the import
// with false; the files read before it stay imported. Paths that go to the
// DXF import are left out here and counted in dxfSkipped when given.
bool ImportShapeFiles(CKestDoc& doc, const std::vector<std::string>& paths, XGisExchangeServices& services,
                      int* dxfSkipped = nullptr);

// Appends a copy of an import rule unless one with the same table, condition
// and code is there already; true either way.
bool AddShapeToObjectRule(CKestDoc& doc, const CShapeToObjectRule& rule);

// The GIS objects a rule selects: among the candidates, or without them
// every standalone GIS object of the rule's table, those whose record holds
// every FIELD=VALUE term of its condition.
void CollectRuleShapes(const CKestDoc& doc, std::vector<XShape*>& out, const CShapeToObjectRule& rule,
                       const std::vector<XShape*>* candidates = nullptr);

// The table of a drawing layer's extended data, found or made with text
// fields: names the table lacks become fields of it (every record of the
// table gets a value), fields the names lack are appended to names with an
// empty text in values. None for an empty name, or, with the message, when
// no name meets a table without fields.
CShapeRecordDesc* AddTextTable(CKestDoc& doc, const std::string& name, std::vector<std::string>& names,
                               std::vector<std::string>& values, XGisExchangeServices& services);

// Appends to list the observation at point: an existing one within 0.0001 in
// plan (and in height when heights must match), whose coordinates the point
// takes, or, when none or when duplicate is set, a new known point of the
// next free name. Nothing is appended when the list already holds one
// within 0.00001 of the point in x and y.
void FindOrCreateObservationAt(CKestDoc& doc, double point[3], std::vector<CVisee*>& list, bool heights,
                               bool duplicate);

class CCode;

// Turns the GIS objects into coded objects of the code: a symbol at the
// first point of a point object, an alignment through the vertices of a
// line or polygon object, each node on the observation found or made at its
// place (DupliquerVisee makes a new one over an existing one). Each object's
// record goes with its coded object, and the GIS object leaves the drawing.
// A code whose table is not the objects' takes their table and geometry
// type. False for a code with parameters to enter, an empty list, a first
// object without record, a table the directory lacks, or when ask was
// answered No; an object that cannot be converted asks whether to go on.
bool ConvertShapesToCodedObjects(CKestDoc& doc, CCode& code, const std::vector<XShape*>& shapes, bool ask);

// Runs every import rule in order over the drawing's GIS objects, writing
// what it does to the report when report is set. False when a rule names a
// code the codification lacks or a conversion returned false; true without
// rules.
bool ApplyShapeToObjectRules(CKestDoc& doc, bool report);
// The same run, as the drawing's selection commands start it.
inline bool ApplyShapeRules(CKestDoc& doc, bool report) {
    return ApplyShapeToObjectRules(doc, report);
}

// The folder named after the survey file (its path without the file name's
// extension), made when missing; false with the message when a file of that
// name is in the way, the folder cannot be made, or the survey has no path.
bool CreateJobDir(const CKestDoc& doc, std::string& folder, XGisExchangeServices& services);

// The GIS export: into the survey's own folder (or one chosen, per the
// settings), in the format chosen with its models unless a driver is named
// (then with that extension and no option), in the coordinate system chosen
// (none on Cancel), each table of each model as one file ("TABLE-MODEL").
// The "DxfPCI" row writes the DXF form instead. False when a choice was
// cancelled, a model could not be loaded, or a table or object could not be
// written (the count of those is said).
bool ExportShapes(CKestDoc& doc, const std::string& driver, const std::string& extension,
                  const std::string& initialFolder, XGisExchangeServices& services);

// The import dialog's file filter.
extern const char* const kGisImportFilter;

// The GIS import: the files chosen (false on Cancel) read as
// ImportShapePaths does.
bool ImportShapes(CKestDoc& doc, XGisExchangeServices& services);
// Reads the files in order: DXF files through ImportDxfAttributes, the
// others through GDAL, up to the first that cannot be read (false; those
// before it stay). Then, when the survey has import rules and the user
// agrees, runs them and says how it went.
bool ImportShapePaths(CKestDoc& doc, const std::vector<std::string>& paths, XGisExchangeServices& services);

// Reads a DXF file into the drawing and turns the GIS values its entities
// carry into GIS objects; nothing in DGN mode. True.
bool ImportDxfAttributes(CKestDoc& doc, const std::string& path, XGisExchangeServices& services);
// Every drawn entity whose extended data is made of applications holding one
// text each becomes the member of a new line GIS object on its layer, its
// record in the table named after the layer (found or made with text
// fields). Returns how many GIS objects were made; none in DGN mode.
int ConvertXDataToShapes(CKestDoc& doc, XGisExchangeServices& services);
// The drawing written as an R12 DXF beside the survey file ("rue.kst" gives
// "rue.dxf"), each coded object's GIS values as extended data on its first
// drawn entity (an alignment's second). False in DGN mode, without a survey
// path, or when the file could not be written.
bool ExportDxfAttributes(CKestDoc& doc, XGisExchangeServices& services);
