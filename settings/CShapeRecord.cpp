#include "settings/CShapeRecord.h"

#include "platform/text/Text.h"
#include "settings/XDateTime.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

bool ReadDate(const QString& text, XShapeDateTime& out) {
    for (const char* form : {"yyyyMMdd", "dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(form));
        if (date.isValid()) {
            out.year = date.year(), out.month = date.month(), out.day = date.day();
            return true;
        }
    }
    return false;
}

bool ReadTime(const QString& text, XShapeDateTime& out) {
    for (const char* form : {"HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(form));
        if (time.isValid()) {
            out.hour = time.hour(), out.minute = time.minute(), out.second = time.second();
            return true;
        }
    }
    return false;
}

// Blanks, an optional sign and digits, as atoll reads them; 0 when none.
std::int64_t LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    std::int64_t value = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

bool IsFormulaDefault(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '=' || text[0] == '?' || text[0] == '#') return true;
    return text[0] == '[';
}

} // namespace

std::vector<std::string> ShapeChoiceItems(std::string_view domain) {
    std::vector<std::string> items;
    if (domain.empty() || domain.front() != '[') return items;
    std::string_view inner = domain.substr(1);
    if (const std::size_t close = inner.rfind(']'); close != std::string_view::npos)
        inner = inner.substr(0, close);
    for (std::size_t start = 0;;) {
        const std::size_t bar = inner.find('|', start);
        items.emplace_back(inner.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return items;
}

bool ParseShapeDateTime(std::string_view text, int fieldType, XShapeDateTime& out) {
    out = {};
    const QString value = QString::fromUtf8(text.data(), static_cast<int>(text.size())).trimmed();
    switch (fieldType) {
    case kShapeDate:
        return ReadDate(value, out);
    case kShapeTime:
        return ReadTime(value, out);
    case kShapeDateTime: {
        int cut = value.indexOf(QLatin1Char('T'));
        if (cut < 0) cut = value.indexOf(QLatin1Char(' '));
        if (cut < 0) return ReadDate(value, out);
        return ReadDate(value.left(cut), out) && ReadTime(value.mid(cut + 1).trimmed(), out);
    }
    default:
        return false;
    }
}

void CShapeRecord::SetValueFromText(CShapeField& field, std::string_view text) {
    field.m_strText = std::string(text);
    const bool boolean = field.m_pDesc && field.m_pDesc->m_nSubType == kShapeSubtypeBoolean;
    switch (field.m_nType) {
    case kShapeInteger: {
        const std::int64_t v = LeadingInteger(text);
        field.m_nValue = boolean ? (v != 0) : static_cast<std::int32_t>(v);
        break;
    }
    case kShapeInteger64: {
        const std::int64_t v = LeadingInteger(text);
        field.m_lValue = boolean ? (v != 0) : v;
        break;
    }
    case kShapeReal:
        field.m_dValue = platform::text::ToDouble(text);
        break;
    case kShapeString:
        field.m_strValue = field.m_strText;
        break;
    case kShapeDate:
    case kShapeTime:
    case kShapeDateTime: {
        XShapeDateTime t;
        XDateTime when;
        if (!ParseShapeDateTime(text, field.m_nType, t)) {
            field.m_nDateStatus = 1;
            break;
        }
        if (field.m_nType == kShapeTime) t.year = 1899, t.month = 12, t.day = 30;
        if (when.SetDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second)) {
            field.m_dValue = when.m_dt;
            field.m_nDateStatus = 0;
        } else {
            field.m_nDateStatus = 1;
        }
        break;
    }
    default:
        break;
    }
}

void CShapeRecord::BindTable(const CShapeRecordDesc& table) {
    m_strTable = table.m_strName;
    m_arrFields.clear();
    for (const auto& desc : table.m_arrAttributes)
        if (desc) m_arrFields.emplace_back(desc.get());
}

std::vector<std::string> CShapeRecord::Reattach(const CShapeRecordDesc& table) {
    if (m_strTable != table.m_strName) {
        BindTable(table);
        return {};
    }
    // A field more or less still leaves every other value its name: the
    // values are matched one by one whatever the counts.
    std::vector<CShapeField> old = std::move(m_arrFields);
    std::vector<bool> taken(old.size(), false);
    m_arrFields.clear();
    for (const auto& desc : table.m_arrAttributes) {
        if (!desc) continue;
        std::size_t found = old.size();
        for (std::size_t i = 0; i < old.size() && found == old.size(); ++i)
            if (!taken[i] && old[i].m_pDesc == desc.get()) found = i;
        for (std::size_t i = 0; i < old.size() && found == old.size(); ++i)
            if (!taken[i] && old[i].m_strName == desc->m_strName) found = i;
        CShapeField field(desc.get());
        if (found < old.size()) {
            taken[found] = true;
            const bool retype = old[found].m_nType != desc->m_nFieldType;
            field = std::move(old[found]);
            field.m_pDesc = desc.get();
            field.m_strName = desc->m_strName;
            if (retype) {
                const std::string text = field.m_strText;
                field = CShapeField(desc.get());
                SetValueFromText(field, text);
            }
        }
        m_arrFields.push_back(std::move(field));
    }
    std::vector<std::string> dropped;
    for (std::size_t i = 0; i < old.size(); ++i)
        if (!taken[i] && !old[i].m_strText.empty()) dropped.push_back(old[i].m_strName);
    return dropped;
}

bool CShapeRecord::IsDescribed() const {
    for (const CShapeField& field : m_arrFields)
        if (!field.m_pDesc) return false;
    return true;
}

void CShapeRecord::ApplyPlainDefaults() {
    for (CShapeField& field : m_arrFields)
        if (field.m_pDesc && !field.m_pDesc->m_strDefault.empty() &&
            !IsFormulaDefault(field.m_pDesc->m_strDefault))
            SetValueFromText(field, field.m_pDesc->m_strDefault);
}

void CShapeRecord::Commit() {
    for (CShapeField& field : m_arrFields) {
        const std::string text = field.m_strText;
        SetValueFromText(field, text);
    }
}

CShapeField* CShapeRecord::Find(std::string_view name) {
    for (CShapeField& field : m_arrFields)
        if (field.m_strName == name) return &field;
    return nullptr;
}

const CShapeField* CShapeRecord::Find(std::string_view name) const {
    return const_cast<CShapeRecord*>(this)->Find(name);
}

bool IsComputedShapeDefault(std::string_view text) {
    if (text.empty()) return false;
    if (text.front() == '=' || text.front() == '?') return true;
    return text.front() == '[' && text.back() == '}';
}

void CShapeField::SetType(std::int32_t type) {
    if (type == m_nType) return;
    const std::string text = m_strText;
    const CShapeAttributeDesc* desc = m_pDesc;
    const std::string name = m_strName;
    *this = CShapeField(desc);
    m_strName = name;
    m_nType = type;
    CShapeRecord::SetValueFromText(*this, text);
}

void CShapeRecord::ApplyFieldValues(const std::vector<std::string>& list) {
    for (const std::string& entry : list) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        const std::string_view name(entry.data(), colon);
        const std::string_view value = std::string_view(entry).substr(colon + 1);
        for (CShapeField& field : m_arrFields) {
            const CShapeAttributeDesc* desc = field.m_pDesc;
            if (!desc || desc->m_strName != name || !(desc->m_nEditable & 1)) continue;
            if (IsComputedShapeDefault(desc->m_strDefault)) continue;
            SetValueFromText(field, value);
        }
    }
}

bool CShapeRecord::HasEnteredValues() const {
    bool looked = false;
    for (const CShapeField& field : m_arrFields) {
        const std::string def = field.m_pDesc ? field.m_pDesc->m_strDefault : std::string();
        if (!def.empty() && (def[0] == '=' || def[0] == '?' || def[0] == '#')) continue;
        looked = true;
        const bool choice = !def.empty() && def.front() == '[' && def.back() == '}';
        if (!field.m_strText.empty() && !choice) return true;
    }
    return !looked;
}

void CShapeRecord::PublishToDocument(CShapeAttributeLists& lists) const {
    if (m_arrFields.empty()) return;
    std::vector<std::string> texts;
    texts.reserve(m_arrFields.size());
    for (const CShapeField& field : m_arrFields)
        texts.push_back(field.m_strName + ":" + field.m_strText);
    lists.AddGisAttributDefault(m_strTable, texts);
}

void CShapeRecord::InsertValue(std::size_t index, const CShapeAttributeDesc* desc) {
    index = std::min(index, m_arrFields.size());
    m_arrFields.insert(m_arrFields.begin() + static_cast<std::ptrdiff_t>(index), CShapeField(desc));
}
