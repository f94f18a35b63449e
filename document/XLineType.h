// One line type of the drawing: name, description and its dash pattern
// (positive dash, negative gap, 0 dot).
#pragma once

#include "entities/XEntityLineType.h"
#include "platform/archive/Serializable.h"

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class XCadDoc;

class XLineType : public platform::Serializable, public XEntityLineType {
    KST_DECLARE_SERIAL(XLineType)
public:
    XLineType() = default;
    // The record of old site files, which kept the drawing tables.
    void Serialize(platform::Archive& ar) override;
    explicit XLineType(std::string name) : m_strName(std::move(name)) {}

    // Writes a line-type record of this name and dashes into the database and
    // keeps its id; false on any database error.
    virtual bool WriteToDwg(platform::drawing::Database& db);
    // Takes a line style of the DGN database: its id and name, description "DGN".
    void ReadDgn(const platform::drawing::DgElementId& style);

    const std::string& GetLineTypeName() const override { return m_strName; }
    int GetLineTypeIndex() const override;
    const std::vector<double>& GetLineTypeDashes() const override { return m_arrDashes; }
    platform::drawing::ObjectId GetDwgLineTypeId() const override { return m_idDwg; }
    platform::drawing::DgElementId GetDgnLineStyleId() const override { return m_idDgn; }

    // Length of one repetition of the pattern; 0 without dashes.
    double PatternLength() const {
        double total = 0;
        for (double d : m_arrDashes)
            total += std::fabs(d);
        return total;
    }

    platform::drawing::DgElementId m_idDgn;
    platform::drawing::ObjectId m_idDwg;
    std::string m_strName;
    std::string m_strDescription;
    std::uint16_t m_bScaledToFit = 0;
    std::uint16_t m_nAux1 = 0;
    std::int32_t m_nAux2 = 0;
    std::vector<double> m_arrDashes;
    XCadDoc* m_pDoc = nullptr; // the document whose table holds it
};
