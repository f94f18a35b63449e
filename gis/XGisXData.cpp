/*
 * Stores name and value pairs as extended data on a drawing object, reads them back, and writes a
 * drawing as an R12 DXF file. WriteXData collects the fields of a shape's record and hands them to
 * WriteGisXData, which registers each name as an application before attaching its value. Drawing
 * errors are caught here, shown through the exchange services and turned into false.
 */
#include "gis/XGisXData.h"

#include "entities/XShape.h"
#include "settings/CShapeRecord.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbObject.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

namespace pd = platform::drawing;

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

void ShowDrawingError(const pd::DrawingError& error, XGisExchangeServices& services) {
    services.ShowMessage("\nErreur : " + std::to_string(static_cast<int>(error.Code())) + " - " +
                             error.what(),
                         XGisExchangeServices::Icon::Information);
}

} // namespace

bool WriteGisXData(pd::Database& db, pd::ObjectId target, const GisNamedValues& values,
                   XGisExchangeServices& services) {
    if (target.IsNull()) return true;
    // Pairs are written one at a time: when one fails, those before it stay on the object.
    for (const auto& [rawName, rawValue] : values) {
        const std::string name = Trim(rawName);
        if (name.empty()) return false;
        bool created = false;
        try {
            {
                // Extended data is filed under an application name that must be in the RegApp
                // table, hence the registration first. The inner block drops the table handle
                // before the target is opened.
                auto table = db.Open<pd::SymbolTable>(db.RegAppTableId(), pd::OpenMode::ForWrite);
                if (!table->Has(name)) {
                    auto record = std::make_unique<pd::RegAppTableRecord>();
                    record->SetName(name);
                    table->Add(std::move(record));
                    // Set only once Add has succeeded, so the handler erases a name registered in
                    // this pass and not one that was there before.
                    created = true;
                }
            }
            auto object = db.Open<pd::DbObject>(target, pd::OpenMode::ForWrite);
            object->SetXData(name, {pd::XDataItem::String(Trim(rawValue))});
        } catch (const pd::DrawingError& error) {
            ShowDrawingError(error, services);
            if (created) {
                // A failure of this undo is swallowed: the error that led here has been shown
                // already.
                try {
                    auto table = db.Open<pd::SymbolTable>(db.RegAppTableId());
                    db.Open<pd::DbObject>(table->GetAt(name), pd::OpenMode::ForWrite)->Erase();
                } catch (const pd::DrawingError&) {
                }
            }
            return false;
        }
    }
    return true;
}

bool ReadGisXData(const pd::DbObject& object, std::vector<std::string>& names,
                  std::vector<std::string>& values) {
    const auto& chains = object.XData();
    if (chains.empty()) return false;
    // All chains are checked before the first push, so a refusal leaves both lists untouched. 1000
    // is the DXF group code of a string, the kind WriteGisXData stores.
    for (const auto& chain : chains)
        if (chain.items.size() != 1 || chain.items[0].code != 1000) return false;
    for (const auto& chain : chains) {
        // Appended to what the lists hold, one name and one value per chain, so lists of equal
        // length stay matched by index.
        names.push_back(chain.application);
        values.push_back(chain.items[0].text);
    }
    return true;
}

std::filesystem::path DxfAttributesPath(const std::string& documentPath) {
    const std::string path = Trim(documentPath);
    // Without this test an empty path would still get ".dxf" appended.
    if (path.empty()) return {};
    return CutAtExtension(path) + ".dxf";
}

bool WriteDxfR12(pd::Database& db, const std::filesystem::path& path, XGisExchangeServices& services) {
    pd::DxfWriteOptions options;
    options.version = pd::DxfVersion::R12;
    try {
        pd::DxfWriter::Write(db, path, options);
    } catch (const pd::DrawingError& error) {
        ShowDrawingError(error, services);
        return false;
    }
    return true;
}

bool WriteXData(const XShape& shape, platform::drawing::Database& db, platform::drawing::ObjectId target,
                XGisExchangeServices& services) {
    const CShapeRecord* record = shape.GetRecord();
    // A shape without a record has nothing to write, which counts as success.
    if (!record) return true;
    GisNamedValues values;
    for (const CShapeField& field : record->m_arrFields) values.emplace_back(field.m_strName, field.m_strText);
    return WriteGisXData(db, target, values, services);
}
