// What an entity reads of its line type.
//
// Line types belong to the document, above the entities; the document's line
// type class implements this interface. The document owns its line types and
// outlives its entities.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <string>
#include <vector>

class XEntityLineType {
public:
    virtual ~XEntityLineType() = default;
    virtual const std::string& GetLineTypeName() const = 0;
    // Position in the document's line-type array; -1 when it is in none.
    virtual int GetLineTypeIndex() const = 0;
    // Pattern elements in drawing units: dashes positive, gaps negative, dots 0.
    virtual const std::vector<double>& GetLineTypeDashes() const = 0;
    virtual platform::drawing::ObjectId GetDwgLineTypeId() const { return {}; }
    // The DGN line style it stands for; null for a style known only by its
    // number, which its name then holds.
    virtual platform::drawing::DgElementId GetDgnLineStyleId() const { return {}; }
};
