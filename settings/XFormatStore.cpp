/*
 * Keeps the named formats in the settings and a list in memory that mirrors them. Lookups read
 * only the list, so it has to be loaded before the first one. Each write or delete goes to the
 * settings first and then rebuilds the whole list, so an index used with GetFormatName holds only
 * until the next change.
 */
#include "settings/XFormatStore.h"

#include "platform/text/Text.h"
#include "settings/FormatBase.h"
#include "settings/SettingsStore.h"

#include <QtCore/QLocale>

#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string definition;
};

std::vector<Entry>& List() {
    static std::vector<Entry> list;
    return list;
}

const char* const kFormatsKey = ".\\Formats";

std::string ValuePath(std::string_view name) {
    // The closing backslash addresses the unnamed value of the key, as in ".\Formats\HP\";
    // DeleteFormat leaves it off to name the key itself.
    return std::string(kFormatsKey) + "\\" + std::string(name) + "\\";
}

struct BuiltIn {
    const char* name;
    const char* definition;
};
const BuiltIn kBuiltIns[] = {
    {"StandardNombre", "0,00"},
    {"StandardDate", "jj/mm/aa"},
    {"StandardHeure", "hh:mm:ss"},
    {"Comptable", "# ##0,00_);[Rouge](# ##0,00);"},
    {"Financier", "F 0,00"},
    {"Coordonnees", "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000"},
    {"HP", "# ##0.000;[Rouge]-# ##0.000;[Rouge]# ##0.000"},
};

std::string FirstChar(const QString& s, const char* fallback) {
    if (s.isEmpty()) return fallback;
    // QString holds UTF-16, where a character outside the basic plane takes two units; cutting
    // after the first would leave half a character.
    const QString first = s.left(s.at(0).isHighSurrogate() ? 2 : 1);
    return first.toStdString();
}

// The separator characters of a date or time pattern: the first run of
// characters that are not pattern letters.
QString SeparatorOf(const QString& pattern) {
    // "dd/MM/yyyy" gives "/", and "d. M. yyyy" gives ". ", of which the caller keeps only the
    // point.
    QString sep;
    for (const QChar c : pattern) {
        if (c.isLetter() || c == '\'') {
            if (!sep.isEmpty()) break;
            continue;
        }
        sep += c;
    }
    // A run of nothing but blanks, a no-break space for instance, becomes one plain space.
    return sep.trimmed().isEmpty() && !sep.isEmpty() ? QString(" ") : sep;
}

void SetLocaleCharacters(bool pointAsDecimal) {
    const QLocale locale = QLocale::system();
    XFormatLocale& loc = FormatLocale();
    loc.currency = locale.currencySymbol().left(4).toStdString();
    loc.thousands = FirstChar(locale.groupSeparator(), " ");
    loc.decimal = pointAsDecimal ? "." : FirstChar(locale.decimalPoint(), ",");
    const QString dateSep = SeparatorOf(locale.dateFormat(QLocale::ShortFormat));
    // A pattern without a separator leaves the character set before.
    if (!dateSep.isEmpty()) loc.date = FirstChar(dateSep, "/");
    const QString timeSep = SeparatorOf(locale.timeFormat(QLocale::ShortFormat));
    if (!timeSep.isEmpty()) loc.time = timeSep.left(3).toStdString();
}

} // namespace

void LoadFormats() {
    auto& list = List();
    list.clear();
    std::string name;
    for (size_t index = 0; EnumSubKey(kFormatsKey, index, name, kMaxFormatName + 1); ++index) {
        std::string definition;
        if (!ReadKeyString(ValuePath(name), definition, kMaxFormatDefinition + 1, "") || definition.empty())
            continue;
        list.push_back({name, definition});
    }
}

void CreateBuiltInFormats(bool pointAsDecimalSeparator) {
    SetLocaleCharacters(pointAsDecimalSeparator);
    LoadFormats();
    std::string unused;
    for (const BuiltIn& b : kBuiltIns) {
        // Names compare without case, so a stored "hp" counts as "HP", and a definition the user
        // has changed is not overwritten.
        if (!GetFormatDefinition(b.name, unused)) {
            WriteKeyString(ValuePath(b.name), b.definition);
            LoadFormats();
        }
    }
}

void CreateBuiltInFormats() {
    std::string option;
    // The default "1" selects the point when the option is absent.
    ReadKeyString(".\\Initialisation\\Dessin\\UsedPointAsDecimalSeparator", option, 256, "1");
    CreateBuiltInFormats(platform::text::ToLong(option) != 0);
}

bool WriteFormat(std::string_view name, std::string_view definition) {
    const bool ok = WriteKeyString(ValuePath(name), definition);
    // The reload also follows a failed write, so the list shows what is really stored.
    LoadFormats();
    return ok;
}

void DeleteFormat(std::string_view name) {
    DeleteKeyPath(std::string(kFormatsKey) + "\\" + std::string(name));
    LoadFormats();
}

bool GetFormatDefinition(std::string_view name, std::string& definition) {
    for (const Entry& e : List()) {
        if (platform::text::EqualsNoCase(e.name, name)) {
            definition = e.definition;
            return true;
        }
    }
    return false;
}

bool GetFormatName(size_t index, std::string& name) {
    if (index >= List().size()) return false;
    name = List()[index].name;
    return true;
}

size_t GetFormatCount() {
    return List().size();
}
