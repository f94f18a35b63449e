#include "properties/CShapeAttributeChoice.h"

#include "settings/XFormat.h"

#include <QDate>
#include <QString>
#include <QTime>

std::vector<std::string> ShapeDomainChoices(std::string_view domain) {
    if (domain.empty() || domain.front() != '[') return {};
    const std::string_view inner =
        domain.size() >= 2 ? domain.substr(1, domain.size() - 2) : std::string_view();
    XFormat::Fields fields;
    XFormat::SplitOnChar(fields, inner, '|', false);
    return std::vector<std::string>(fields.begin(), fields.end());
}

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

} // namespace

bool ParseShapeDateTime(std::string_view text, int fieldType, XShapeDateTime& out) {
    out = {};
    const QString value = QString::fromUtf8(text.data(), static_cast<int>(text.size())).trimmed();
    switch (fieldType) {
    case 9:
        return ReadDate(value, out);
    case 10:
        return ReadTime(value, out);
    case 11: {
        int cut = value.indexOf(QLatin1Char('T'));
        if (cut < 0) cut = value.indexOf(QLatin1Char(' '));
        if (cut < 0) return ReadDate(value, out);
        return ReadDate(value.left(cut), out) && ReadTime(value.mid(cut + 1).trimmed(), out);
    }
    default:
        return false;
    }
}
