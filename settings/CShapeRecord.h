// The attribute record of one GIS object: one value per field of a table of
// the document's directory, in the table's field order, with the table's
// name. Each value keeps its text for every field type beside the typed
// value the formulas read (CShapeAttribute).
//
// The record lives beside the attribute descriptions because the coded
// objects, below the GIS exchange, carry one. The descriptions belong to
// their table, which outlives its records; a record whose table went keeps
// its values until it is attached again.
#pragma once

#include "settings/CShapeAttribute.h"
#include "settings/CShapeRecordDesc.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Flag 2 of a field description's flags word (SHP_EDITABLE): the field must
// be filled before the record is accepted.
inline constexpr std::int32_t kShapeFieldMandatory = 2;

// The items of a choice domain "[a|b!text|*]", as written between the "["
// and the last "]"; none for a domain that does not begin with "[".
std::vector<std::string> ShapeChoiceItems(std::string_view domain);

struct XShapeDateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// A date (field type 9), time (10) or date-time (11) read in fixed forms,
// never in the user's locale, so that a value reads alike on every machine:
// dates "aaaammjj", "jj/mm/aaaa" or ISO "aaaa-mm-jj", times "hh:mm:ss" or
// "hh:mm", a date-time a date and a time separated by a space or "T".
// False (the value is invalid) when the text has none of these forms.
bool ParseShapeDateTime(std::string_view text, int fieldType, XShapeDateTime& out);

// One value of a record: the typed value of CShapeAttribute and its text.
class CShapeField : public CShapeAttribute {
public:
    CShapeField() = default;
    explicit CShapeField(const CShapeAttributeDesc* desc) : CShapeAttribute(desc) {}

    bool IsMandatory() const { return m_pDesc && (m_pDesc->m_nEditable & kShapeFieldMandatory); }
    // The text shown beside the field while it is entered.
    std::string GetLabel() const { return m_pDesc ? m_pDesc->m_strDescription : std::string(); }

    // A new field type: the value is read again from its text by that type.
    void SetType(std::int32_t type);

    std::string m_strText;
    // Of a date, time or date-time: 0 valid, 1 the text is not one.
    std::int32_t m_nDateStatus = 0;
};

// Where a record's values are published under their table's name (the
// document's named attribute lists), replacing a list of that name.
class CShapeAttributeLists {
public:
    virtual ~CShapeAttributeLists() = default;
    virtual void AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) = 0;
};

// A default the code computes, that a NAME:value list never overwrites: a
// formula ("=", "?") or a choice text "[...}".
bool IsComputedShapeDefault(std::string_view text);

class CShapeRecord {
public:
    // A record of empty values, one per field of the table.
    void BindTable(const CShapeRecordDesc& table);
    // Attaches the record to its table again, as the table now stands: a
    // record of another table starts again from empty values; otherwise
    // each field takes the value bound to it, else the value of the same
    // name, else an empty value, and a value whose type changed is read
    // again from its text. The names of the values that held something and
    // found no field, in record order: they are gone.
    std::vector<std::string> Reattach(const CShapeRecordDesc& table);
    // Every value has its field description.
    bool IsDescribed() const;
    // The descriptions' defaults that are plain texts (formulas, questions
    // and lists are the code's to compute) become the values.
    void ApplyPlainDefaults();
    // The record's texts read again into their typed values, so that what
    // the formulas read matches what was typed.
    void Commit();

    // Each "NAME:value" entry (entries without ":" are skipped) sets the
    // text of every editable field of that name whose default the code does
    // not compute.
    void ApplyFieldValues(const std::vector<std::string>& list);
    // Whether the user entered anything: a value under a formula default
    // ("=", "?", "#") is skipped; any other non-empty value answers yes,
    // unless its default is a choice text "[...}". With nothing entered the
    // answer is no when some value was looked at, yes otherwise.
    bool HasEnteredValues() const;
    // "NAME:text" of every value, handed to the lists under the table's
    // name; nothing for a record without values.
    void PublishToDocument(CShapeAttributeLists& lists) const;
    // An empty value of the field at the index (count appends), as a table
    // that gained a field needs.
    void InsertValue(std::size_t index, const CShapeAttributeDesc* desc);

    CShapeField* Find(std::string_view name);
    const CShapeField* Find(std::string_view name) const;

    // Stores the text and reads it by the field's type: integers as atol
    // reads them (a boolean subtype stores whether it is non-zero), reals as
    // atof, texts as they stand, dates and times by ParseShapeDateTime (an
    // unreadable one keeps its date and is marked invalid); other types
    // keep only the text.
    static void SetValueFromText(CShapeField& field, std::string_view text);

    std::string m_strTable;
    std::vector<CShapeField> m_arrFields;
};
