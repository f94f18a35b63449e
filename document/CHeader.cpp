/*
 * Writes and reads the header record of a site file. Writing produces the full current layout;
 * reading takes the version first and then the fields that version had, so the order of the calls
 * is the file format. A new field needs a higher kCurrentVersion, a write, and a read at the same
 * place behind its own version test.
 */
#include "document/CHeader.h"

#include "document/XAppServices.h"
#include "platform/archive/Archive.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>

namespace {
constexpr unsigned int kIconInformation = 64;
} // namespace

CHeader::CHeader() {
    ReadKeyEcartTypeApp(m_dEcartTypeApp);
}

void CHeader::Serialize(platform::Archive& ar) {
    XAppServices* app = GetAppServices();
    if (ar.IsStoring()) {
        ar.WriteU16(kCurrentVersion);
        // An empty text holds this place in the layout: files from version 28 have a string here,
        // which reading skips.
        ar.WriteString("");
        ar.WriteU16(m_bBackup);
        ar.WriteU16(app ? static_cast<std::uint16_t>(app->GetOptions().m_bCodifRepetitive) : 1);
        ar.WriteU16(app ? static_cast<std::uint16_t>(app->GetOptions().m_bCodifIndexation) : 1);
        ar.WriteString(m_jobTexts[0]);
        ar.WriteString(m_strInfo1);
        ar.WriteString(m_strInfo2);
        ar.WriteString(m_strInfo3);
        for (int i = 1; i <= 6; ++i)
            ar.WriteString(m_jobTexts[i]);
        ar.WriteString(m_strInfo4);
        ar.WriteF64(m_dAngleDessin);
        ar.WriteU16(m_nPrecision);
        ar.WriteF64(m_dEcartTypeApp);
        ar.WriteU16(m_nCorrections);
        ar.WriteF64(m_dFacteurEchelle);
        ar.WriteF64(m_dConstantePrisme);
        ar.WriteF64(m_dCoefRefraction);
        for (int i = 0; i < 4; ++i)
            ar.WriteF64(m_extent[i]);
        ar.WriteF64(m_dOffsetGeoide);
        return;
    }

    const std::uint16_t v = ar.ReadU16();
    if (v > kCurrentVersion) {
        m_nLoadedVersion = v; // tells the reader the user has been told
        if (app) app->ShowMessage(GetString(54135), kIconInformation);
        throw platform::ArchiveError(platform::ArchiveCause::BadSchema,
                                     "version " + std::to_string(v) +
                                         " du fichier de site plus récente que ce programme");
    }
    m_nVersion = m_nLoadedVersion = v;
    ar.SetFileVersion(v);
    if (v >= 28) ar.ReadString();
    m_bBackup = ar.ReadU16();
    std::int16_t codif = 0;
    if (v >= 11) {
        // Both words are read only to move past them: from version 11 the two options are set to
        // 1, for older files to 0.
        ar.ReadU16();
        ar.ReadU16();
        codif = 1;
    }
    if (app) {
        app->GetOptions().m_bCodifRepetitive = codif;
        app->GetOptions().m_bCodifIndexation = codif;
    }
    if (v >= 6) {
        m_jobTexts[0] = ar.ReadString();
        m_strInfo1 = ar.ReadString();
        m_strInfo2 = ar.ReadString();
        m_strInfo3 = ar.ReadString();
    } else if (v >= 3) {
        // Versions 3 to 5 hold these texts in fields of fixed width, 20 and 80; below 3 there are
        // none and the members keep their values.
        m_jobTexts[0] = ar.ReadFixedText(20);
        m_strInfo1 = ar.ReadFixedText(80);
        m_strInfo2 = ar.ReadFixedText(80);
        m_strInfo3 = ar.ReadFixedText(80);
    }
    if (v >= 10) {
        for (int i = 1; i <= 6; ++i)
            m_jobTexts[i] = ar.ReadString();
        m_strInfo4 = ar.ReadString();
    }
    // Each test stands alone: a version 9 file sets the angle, the precision and the correction
    // values but leaves m_dEcartTypeApp as it was.
    if (v >= 4) m_dAngleDessin = ar.ReadF64();
    if (v >= 5) m_nPrecision = ar.ReadU16();
    if (v >= 12) m_dEcartTypeApp = ar.ReadF64();
    if (v >= 8) {
        m_nCorrections = ar.ReadU16();
        m_dFacteurEchelle = ar.ReadF64();
        m_dConstantePrisme = ar.ReadF64();
        m_dCoefRefraction = ar.ReadF64();
    }
    if (v >= 27) {
        for (int i = 0; i < 4; ++i)
            m_extent[i] = ar.ReadF64();
        // The pairs 0 and 2, and 1 and 3, are put in rising order: a stored 500 and 100 become 100
        // and 500.
        if (m_extent[0] > m_extent[2]) std::swap(m_extent[0], m_extent[2]);
        if (m_extent[1] > m_extent[3]) std::swap(m_extent[1], m_extent[3]);
        if (m_extent[4] < m_extent[5]) std::swap(m_extent[4], m_extent[5]);
    }
    if (v >= 57) m_dOffsetGeoide = ar.ReadF64();
}
