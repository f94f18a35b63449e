#include "settings/ExportSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::FromInt;
using settings::ReadSectionLong;
using settings::ReadSectionText;
using settings::ReadSectionTextKept;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kDmpcDescription = 52041,
    kTrisParDefaut = 52045,
    kFiltresParDefaut = 52046,
    kDevisChemin = 53941,
    kDevisOstrelan = 53942,
};

const char kAttributsFormat[] = ".\\Initialisation\\Export\\AttributsFormat";
const char kMultimediaFormat[] = ".\\Initialisation\\Export\\MultimediaFormat";
const std::string kCamera = ".\\Initialisation\\Camera\\";

// Filters and sorts are longer than the other texts.
constexpr std::size_t kViewTextBuffer = 1024;

} // namespace

void ReadKeyExportAttributsFormat(std::string& name) {
    ReadSectionTextKept(kAttributsFormat, name);
}

void WriteKeyExportAttributsFormat(const std::string& name) {
    WriteKeyString(kAttributsFormat, name);
}

void ReadKeyExportMultimediaFormat(std::string& name) {
    ReadSectionTextKept(kMultimediaFormat, name);
}

void WriteKeyExportMultimediaFormat(const std::string& name) {
    WriteKeyString(kMultimediaFormat, name);
}

void ReadKeyExportDevis(std::string& folder, std::uint8_t& toInvoicing) {
    folder = ReadSectionText(SectionPath(kDevisChemin)).value_or("");
    const auto target = ReadSectionText(SectionPath(kDevisOstrelan));
    toInvoicing = !target || target->starts_with('1') ? 1 : 0;
}

void WriteKeyExportDevis(const std::string& folder, std::uint8_t toInvoicing) {
    WriteKeyString(SectionPath(kDevisChemin), folder);
    WriteKeyString(SectionPath(kDevisOstrelan), toInvoicing ? "1" : "0");
}

void ReadKeyDMPC(std::string& description) {
    description = ReadSectionText(SectionPath(kDmpcDescription)).value_or("");
}

void WriteKeyDMPC(const std::string& description) {
    WriteKeyString(SectionPath(kDmpcDescription), description);
}

void ReadKeyCamera(std::string& title, std::int32_t& x, std::int32_t& y, std::int32_t& textSize,
                   std::uint32_t& colour) {
    title = ReadSectionText(kCamera + "Titre").value_or("");
    x = static_cast<std::int32_t>(ReadSectionLong(kCamera + "PositionX", 4));
    y = static_cast<std::int32_t>(ReadSectionLong(kCamera + "PositionY", 4));
    textSize = static_cast<std::int32_t>(ReadSectionLong(kCamera + "TailleTexte", 20));
    colour = static_cast<std::uint32_t>(ReadSectionLong(kCamera + "CouleurTexte", 16777215));
}

void WriteKeyCamera(const std::string& title, std::int32_t x, std::int32_t y, std::int32_t textSize,
                    std::uint32_t colour) {
    WriteKeyString(kCamera + "Titre", title);
    WriteKeyString(kCamera + "PositionX", FromInt(x));
    WriteKeyString(kCamera + "PositionY", FromInt(y));
    WriteKeyString(kCamera + "TailleTexte", FromInt(textSize));
    // A colour is written as the signed 32-bit number it is to the system.
    WriteKeyString(kCamera + "CouleurTexte", FromInt(static_cast<std::int32_t>(colour)));
}

void ReadKeyFiltresParDefaut(const std::string& table, std::string& filter) {
    ReadSectionTextKept(SectionPath(kFiltresParDefaut) + table, filter, kViewTextBuffer);
}

void WriteKeyFiltresParDefaut(const std::string& table, const std::string& filter) {
    WriteKeyString(SectionPath(kFiltresParDefaut) + table, filter);
}

void ReadKeyTrisParDefaut(const std::string& table, std::string& sort) {
    ReadSectionTextKept(SectionPath(kTrisParDefaut) + table, sort, kViewTextBuffer);
}

void WriteKeyTrisParDefaut(const std::string& table, const std::string& sort) {
    WriteKeyString(SectionPath(kTrisParDefaut) + table, sort);
}
