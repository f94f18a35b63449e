/*
 * Moves the general options between the settings store and an XGeneralOptions, driven by tables of
 * keys instead of code for each option. A row ties a path to a pointer to member, a default and a
 * rule. ReadOptionKeys and WriteOptionKeys visit that pointer, and its type selects the Reader or
 * Writer overload that converts the text. ReadKeyOptions and WriteKeyOptions run the drawing,
 * display and survey groups in the same order.
 */
#include "settings/XGeneralOptions.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptionsSurvey.h"
#include "settings/XOptionKey.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using O = XGeneralOptions;
using R = XOptionRule;
namespace text = platform::text;

// Reading and writing both take their path from here, so the two address the same key.
std::string KeyPath(const XOptionKey& key) {
    return settings::SectionPathOr(key.textId, key.path);
}

// Keeps the low 16 bits and takes them as signed, wrapping instead of clamping: 40000 becomes
// -25536 and 65536 becomes 0.
std::int16_t Low16(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// The 16-bit form of a value read, after its rule.
std::int16_t ShortByRule(long value, R rule) {
    // kNotZero and kPositive test the full value before any narrowing, so 65536 gives 1 although
    // its low 16 bits are 0.
    switch (rule) {
    case R::kNotZero:
        return value != 0 ? 1 : 0;
    case R::kPositive:
        return value > 0 ? 1 : 0;
    case R::kAtLeast32:
        // Narrowing comes before the floor: 10 gives 32, and so does 40000, which has wrapped to a
        // negative number.
        return std::max<std::int16_t>(Low16(value), 32);
    // kKept also ends here, since it only matters when nothing is stored and ReadOptionKeys deals
    // with that case.
    default:
        return Low16(value);
    }
}

// Fills one member from one stored text. A missing value takes the row's default, whereas a text
// that is present but empty still counts as stored. The struct holds references, so it is built
// for a single visit and must not outlive the key or the text.
struct Reader {
    XGeneralOptions& o;
    const XOptionKey& key;
    const std::optional<std::string>& stored;

    // The default bypasses the rule, so a row has to give one that already satisfies it.
    void operator()(std::int16_t O::*f) const {
        if (stored)
            o.*f = ShortByRule(text::ToLong(*stored), key.rule);
        else
            o.*f = static_cast<std::int16_t>(key.defaultNumber);
    }
    // kFixed is tested first and pins the member to its default whatever is stored. kLow16 holds a
    // 32-bit member to the signed 16-bit range: a stored 65535 is read as -1.
    void operator()(std::int32_t O::*f) const {
        if (key.rule == R::kFixed)
            o.*f = static_cast<std::int32_t>(key.defaultNumber);
        else if (!stored)
            o.*f = static_cast<std::int32_t>(key.defaultNumber);
        else if (key.rule == R::kLow16)
            o.*f = Low16(text::ToLong(*stored));
        else
            o.*f = static_cast<std::int32_t>(text::ToLong(*stored));
    }
    // No rule is consulted here, and the cast wraps negative numbers: -1 gives 4294967295.
    void operator()(std::uint32_t O::*f) const {
        o.*f = stored ? static_cast<std::uint32_t>(text::ToLong(*stored))
                      : static_cast<std::uint32_t>(key.defaultNumber);
    }
    void operator()(double O::*f) const {
        if (!stored) {
            o.*f = key.defaultNumber;
            return;
        }
        double v = text::ToDouble(*stored);
        // NaN is replaced first because clamp would let it through. The range is then applied and
        // the fraction dropped toward zero: 12.7 gives 12, -3.9 gives -3 and 40000.5 gives 32767.
        if (key.rule == R::kWholeShort)
            v = std::isnan(v) ? 0.0 : std::trunc(std::clamp(v, -32768.0, 32767.0));
        o.*f = v;
    }
    // An empty stored string is kept as the value; the default text replaces only a missing one.
    void operator()(std::string O::*f) const { o.*f = stored ? *stored : std::string(key.defaultText); }
};

// Makes the text to store for one member, choosing the overload by the member's type as Reader
// does.
struct Writer {
    const XGeneralOptions& o;
    const XOptionKey& key;

    std::string operator()(std::int16_t O::*f) const {
        // A kNotZero member is saved as 0 or 1, the same form Reader gives it. Other rules are not
        // applied on saving, so a kAtLeast32 member holding 10 is written as 10 and becomes 32 at
        // the next read.
        const int v = o.*f;
        return text::FromInt(key.rule == R::kNotZero ? (v != 0 ? 1 : 0) : v);
    }
    std::string operator()(std::int32_t O::*f) const { return text::FromInt(o.*f); }
    std::string operator()(std::uint32_t O::*f) const { return text::FromInt(static_cast<long>(o.*f)); }
    // The row's format decides how many decimals survive a save: with "%.3lf", 0.0304 is stored as
    // 0.030. A row for a double therefore needs a format.
    std::string operator()(double O::*f) const { return text::Format(key.format, o.*f); }
    std::string operator()(std::string O::*f) const { return o.*f; }
};

// clang-format off
const XOptionKey kDrawingKeys[] = {
    {".\\Initialisation\\Dessin\\Accrochage", 53680, &O::m_wTailleAccrochage, 6},
    {".\\Initialisation\\Dessin\\AccrochageActif", 53681, &O::m_bAccrochageActif, 1},
    {".\\Initialisation\\Dessin\\AfficherCodeOuvert", 0, &O::m_bAfficherCodeOuvert, 1},
    {".\\Initialisation\\Dessin\\AfficherLiaisonCode", 0, &O::m_wAfficherLiaisonCode, 2},
    {".\\Initialisation\\Dessin\\AutocadClipboard", 0, &O::m_strAutocadClipboard, 0, "AutoCAD.r19"},
    {".\\Initialisation\\Dessin\\AutoLoadGeocodif", 0, &O::m_bAutoLoadGeocodif, 1},
    {".\\Initialisation\\Dessin\\AutoOrientation", 53688, &O::m_bAutoOrientation, 1},
    {".\\Initialisation\\Dessin\\backupFDPTimer", 0, &O::m_nBackupFdpTimer, 0},
    {".\\Initialisation\\Dessin\\BeepOnMessage", 53703, &O::m_bBeepOnMessage, 0},
    {".\\Initialisation\\Dessin\\BeepOnTransition", 53704, &O::m_bBeepOnTransition, 1},
    {".\\Initialisation\\Dessin\\ClicDroitLogiciel", 53701, &O::m_bClicDroitLogiciel, 0},
    {".\\Initialisation\\Dessin\\CompensationPolygonale", 0, &O::m_bCompensationPolygonale, 1},
    {".\\Initialisation\\Dessin\\ConnexionAuto", 53702, &O::m_bConnexionAuto, 0},
    {".\\Initialisation\\Dessin\\DetectionProfondeurNulle", 0, &O::m_bIgnorerProfondeurNulle, 1},
    {".\\Initialisation\\Dessin\\DialogueOuverture", 0, &O::m_bDialogueOuverture, 1},
    {".\\Initialisation\\Dessin\\Enregistrement", 53691, &O::m_bEnregistrement, 1},
    {".\\Initialisation\\Dessin\\FrequenceEnregistrement", 53689, &O::m_wFrequenceEnregistrement, 1},
    {".\\Initialisation\\Dessin\\GenererStationSansCode", 0, &O::m_bGenererStationSansCode, 1},
    {".\\Initialisation\\Dessin\\GrossissementLiaisonCode", 0, &O::m_wGrossissementLiaisonCode, 0},
    {".\\Initialisation\\Dessin\\ImplantationAutoZoom", 0, &O::m_bImplantationAutoZoom, 1},
    {".\\Initialisation\\Dessin\\ImageMegapixelsMax", 0, &O::m_nImageMegapixelsMax, 256},
    {".\\Initialisation\\Dessin\\ImagesMoMax", 0, &O::m_nImagesMoMax, 1024},
    {".\\Initialisation\\Dessin\\InterpretGeocodif", 53699, &O::m_bInterpretGeocodif, 1},
    {".\\Initialisation\\Dessin\\minHeightLiaisonCode", 0, &O::m_wMinHeightLiaisonCode, 50},
    {".\\Initialisation\\Dessin\\minLenForLeader", 0, &O::m_wMinLenForLeader, 6},
    {".\\Initialisation\\Dessin\\PointDeVueAppareil", 53700, &O::m_bPointDeVueAppareil, 0},
    {".\\Initialisation\\Dessin\\PreSaisieCode", 0, &O::m_bPreSaisieCode, 0},
    {".\\Initialisation\\Dessin\\QuickToolbarActive", 0, &O::m_bQuickToolbarActive, 0},
    {".\\Initialisation\\Dessin\\RechercheModeVision", 0, &O::m_bRechercheModeVision, 1},
    {".\\Initialisation\\Dessin\\RegenOnOptionChanged", 0, &O::m_bRegenOnOptionChanged, 1},
    {".\\Initialisation\\Dessin\\RemplissageTtf", 0, &O::m_bRemplissageTtf, 1},
    {".\\Initialisation\\Dessin\\SeuilRegenerationDessin", 0, &O::m_dSeuilRegenerationDessin, 0.03, "", "%.3lf"},
    {".\\Initialisation\\Dessin\\TempsAffichageInfo", 0, &O::m_wTempsAffichageInfo, 6},
    {".\\Initialisation\\Dessin\\UsedPointAsDecimalSeparator", 0, &O::m_bPointSeparateurDecimal, 1},
    {".\\Initialisation\\Dessin\\ValidationDonneesGPS", 0, &O::m_bValidationDonneesGPS, 1},
    {".\\Initialisation\\Dessin\\ZoomFlash", 0, &O::m_bZoomFlash, 1},

    {".\\Initialisation\\Dessin\\Palette\\liste", 0, &O::m_bPaletteListe, 1},
    {".\\Initialisation\\Dessin\\Palette\\TailleIcone", 0, &O::m_wPaletteTailleIcone, 48},
    {".\\Initialisation\\Dessin\\Palette\\AvecTexte", 0, &O::m_bPaletteAvecTexte, 0},
    {".\\Initialisation\\Dessin\\Palette\\InfoBulles", 0, &O::m_bPaletteInfoBulles, 1},
    {".\\Initialisation\\Dessin\\Palette\\curMacroList", 0, &O::m_wPaletteCurMacroList, 0},

    {".\\Initialisation\\Dessin\\Afficheur\\Actif", 0, &O::m_bAfficheurActif, 1, "", "", R::kNotZero},
    {".\\Initialisation\\Dessin\\Afficheur\\GPS", 0, &O::m_nAfficheurGPS, 7},
    {".\\Initialisation\\Dessin\\Afficheur\\Station", 0, &O::m_nAfficheurStation, 24},
    {".\\Initialisation\\Dessin\\Afficheur\\Coordonnees", 0, &O::m_nAfficheurCoordonnees, 12},
    {".\\Initialisation\\Dessin\\Afficheur\\DistAlert", 0, &O::m_dAfficheurDistAlert, 0, "", "%.3lf"},
    {".\\Initialisation\\Dessin\\Afficheur\\DrawPolygonalDiagram", 0, &O::m_bDrawPolygonalDiagram, 1, "", "", R::kNotZero},

    {".\\Initialisation\\Dessin\\FiltreGPS\\Actif", 0, &O::m_wFiltreGPSActif, 0, "", "", R::kKept},
    {".\\Initialisation\\Dessin\\FiltreGPS\\Type", 0, &O::m_wFiltreGPSType, 1, "", "", R::kKept},
    {".\\Initialisation\\Dessin\\FiltreGPS\\Filtres", 0, &O::m_wFiltreGPSFiltres, 0, "", "", R::kKept},
    {".\\Initialisation\\Dessin\\FiltreGPS\\HPOS", 0, &O::m_dFiltreGPSHpos, 0.05, "", "%.4lf"},
    {".\\Initialisation\\Dessin\\FiltreGPS\\VPOS", 0, &O::m_dFiltreGPSVpos, 0.05, "", "%.4lf"},
    {".\\Initialisation\\Dessin\\FiltreGPS\\VDOP", 0, &O::m_dFiltreGPSVdop, 2.0, "", "%.4lf"},
    {".\\Initialisation\\Dessin\\FiltreGPS\\HDOP", 0, &O::m_dFiltreGPSHdop, 1.4, "", "%.4lf"},
    {".\\Initialisation\\Dessin\\FiltreGPS\\Age", 0, &O::m_dFiltreGPSAge, 3.0, "", "%.2lf"},

    {".\\Initialisation\\Dessin\\Import\\ProxyInvisible", 0, &O::m_bImportProxyInvisible, 1},
    {".\\Initialisation\\Dessin\\Import\\TransformerFace3d", 0, &O::m_bImportTransformerFace3d, 1},
};
// clang-format on

} // namespace

// The table has static storage, so the span stays valid for the whole run. Its rows give path,
// text id, member, default number, default text, format and rule, and may stop early when the
// remaining ones are not needed.
std::span<const XOptionKey> DrawingOptionKeys() {
    return kDrawingKeys;
}

void ReadOptionKeys(XGeneralOptions& options, std::span<const XOptionKey> keys) {
    for (const XOptionKey& key : keys) {
        const std::optional<std::string> stored = settings::ReadSectionText(KeyPath(key));
        // With kKept and nothing stored the member is left alone, so the object passed in must
        // already hold a usable value there. The Actif, Type and Filtres rows of FiltreGPS depend
        // on this.
        if (!stored && key.rule == R::kKept) continue;
        std::visit(Reader{options, key, stored}, key.field);
    }
}

// Rows are written even when the member equals its default, so afterwards the stored text decides
// and a changed default in the table no longer shows. The exception is kFixed on a 32-bit signed
// member, whose stored text Reader ignores.
void WriteOptionKeys(const XGeneralOptions& options, std::span<const XOptionKey> keys) {
    for (const XOptionKey& key : keys)
        WriteKeyString(KeyPath(key), std::visit(Writer{options, key}, key.field), settings::kCurrentUser);
}

// A new group of keys has to be added both here and in WriteKeyOptions, otherwise its values would
// be read but not saved, or saved but not read.
void ReadKeyOptions(XGeneralOptions& options) {
    ReadOptionKeys(options, DrawingOptionKeys());
    ReadOptionKeys(options, DisplayOptionKeys());
    ReadKeySurveyOptions(options);
}

// The options are const here: members keep their values as they are, and any adjustment made by a
// rule appears only in the text written or at the next read.
void WriteKeyOptions(const XGeneralOptions& options) {
    WriteOptionKeys(options, DrawingOptionKeys());
    WriteOptionKeys(options, DisplayOptionKeys());
    WriteKeySurveyOptions(options);
}
