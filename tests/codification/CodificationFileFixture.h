// Whole codification files for the reading tests: the current form written
// by the program's writer, and older forms field by field as their versions
// held them.
#pragma once

#include "codification/CCodificationFile.h"
#include "tests/codification/CodeFixture.h"
#include "tests/codification/OldCodeWriter.h"

#include <string>
#include <vector>

// A field of a GIS table as files older than 36 held it.
struct OldShapeField : platform::Serializable {
    // The version whose layout is written. OldCodificationFile sets it on each field, so a caller
    // need not.
    int v = 37;
    std::uint32_t type = 0;
    std::string name;
    // Naming the real class makes the archive create a CShapeAttributeDesc when it reads this
    // record.
    const platform::ClassInfo& GetRuntimeClass() const override { return CShapeAttributeDesc::classInfo; }
    // The order of the writes is the file layout. Version 29 holds the type, the name, three
    // numbers and a text; version 31 adds a number after the type, and version 36 a text after the
    // name. A write that is moved or missing shifts everything read after it.
    void Serialize(platform::Archive& ar) override {
        ar.WriteU32(type);
        if (v >= 31) ar.WriteU32(0);
        ar.WriteString(name);
        if (v >= 36) ar.WriteString("");
        ar.WriteU32(10);
        ar.WriteU32(0);
        ar.WriteU32(1);
        ar.WriteString("");
    }
};

struct OldShapeTable : platform::Serializable {
    std::string name;
    std::vector<OldShapeField> fields;
    const platform::ClassInfo& GetRuntimeClass() const override { return CShapeRecordDesc::classInfo; }
    // The fields come before the name of the table, the reverse of how the members are declared.
    void Serialize(platform::Archive& ar) override {
        ar.WriteCount(fields.size());
        for (OldShapeField& f : fields)
            ar.WriteObject(&f);
        ar.WriteString(name);
    }
};

// A codification file of version v with those codes and tables (the styles,
// variables and rules of versions that hold them are empty arrays).
inline std::string OldCodificationFile(int v, std::vector<OldCode>& codes, std::vector<OldShapeTable>& tables,
                                       std::int16_t scale = 500) {
    platform::Archive ar;
    ar.WriteU16(static_cast<std::uint16_t>(v));
    ar.WriteI16(scale);
    // The styles come before the codes, and versions below 29 have no place for them, not even a
    // count of zero.
    if (v >= 29) ar.WriteCount(0);
    ar.WriteCount(codes.size());
    // The codes are written as they are, unlike the fields of the tables below, so the caller must
    // build each OldCode with the same version v.
    for (OldCode& c : codes)
        ar.WriteObject(&c);
    if (v >= 24) {
        ar.WriteCount(tables.size());
        for (OldShapeTable& t : tables) {
            // This changes the caller's tables, which is why they are taken by a non-const
            // reference.
            for (OldShapeField& f : t.fields)
                f.v = v;
            ar.WriteObject(&t);
        }
    }
    // The next three counts depend on the version: 26 writes none of them, 27 only the first, 28
    // to 31 the first two, 32 and 33 all three, and from 34 the first is gone. A zero too many
    // would be read as the count of the array that follows.
    if (v >= 27 && v <= 33) ar.WriteCount(0);
    if (v >= 28) ar.WriteCount(0);
    if (v >= 32) ar.WriteCount(0);
    return ar.Bytes();
}

// A codification of every kind of record at the current version.
struct RichCodification {
    std::vector<std::unique_ptr<CStyleAttribut>> styles;
    std::vector<std::unique_ptr<CCode>> codes;
    std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
    std::vector<std::unique_ptr<CVariableGlobale>> variables;
    std::vector<std::unique_ptr<CShapeToObjectRule>> rules;

    // The codes keep the document pointer, so doc must outlive this object.
    explicit RichCodification(XCodeDocument* doc) {
        for (const char* name : {"A", "B"}) {
            styles.push_back(std::make_unique<CStyleAttribut>());
            styles.back()->m_strName = name;
            styles.back()->m_dHauteur = 2.5;
        }
        codes.push_back(std::make_unique<CCode>("ARB", CCode::kSymbol, doc));
        codes.back()->m_strTable = "ARBRES";
        // The names before the colons are the fields of the ARBRES table built below, so code,
        // table and rule refer to each other as in a real file.
        codes.back()->m_arrChamps = {"DIAM:12", "ESSENCE:Chêne"};
        codes.push_back(std::make_unique<CCode>("BOR", CCode::kAlignment, doc));
        codes.back()->m_strTheme = "Voirie|Réseaux";
        auto table = std::make_unique<CShapeRecordDesc>("ARBRES");
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("DIAM", kShapeInteger));
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("ESSENCE", kShapeString));
        table->m_arrAttributes.back()->m_strDescription = "Essence de l'arbre";
        table->m_arrAttributes.back()->m_nWidth = 40;
        tables.push_back(std::move(table));
        variables.push_back(std::make_unique<CVariableGlobale>());
        variables.back()->m_strName = "NUMERO";
        variables.back()->m_nType = kVtLong;
        rules.push_back(std::make_unique<CShapeToObjectRule>());
        rules.back()->m_strLayer = "ARBRES";
        rules.back()->m_strCondition = "DIAM=12";
        rules.back()->m_strCode = "ARB";
    }

    // The source only borrows: it holds raw pointers to records owned here, so this object must
    // stay alive and unchanged until the source has been written.
    CCodificationSource Source(std::int16_t scale = 250) const {
        CCodificationSource s;
        s.m_nEchelleReference = scale;
        for (const auto& x : styles)
            s.m_arrStyles.push_back(x.get());
        for (const auto& x : codes)
            s.m_arrCodes.push_back(x.get());
        for (const auto& x : tables)
            s.m_arrDirectory.push_back(x.get());
        for (const auto& x : variables)
            s.m_arrVariables.push_back(x.get());
        for (const auto& x : rules)
            s.m_arrRules.push_back(x.get());
        return s;
    }
};
