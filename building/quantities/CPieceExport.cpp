#include "building/quantities/CPiece.h"
#include "building/quantities/XAutomationDriver.h"

#include "platform/system/FileReplace.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"
#include "settings/ExportSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <glog/logging.h>

namespace {

// A user text as one field: a line break (CR LF, CR or LF) becomes the two
// characters "\n" and a tab a blank, so no text can add a field or a line.
std::string Field(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// A number in the C locale with "," for the point.
std::string Number(const char* format, double value) {
    std::string text = platform::text::Format(format, value);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

const char* KindWord(const CArticle& line) {
    if (line.IsKind(CArticle::kBitArticle)) return "ARTICLE\t";
    if (line.IsKind(CArticle::kBitTexte)) return "TEXTE\t";
    if (line.IsKind(CArticle::kBitGlossaire)) return "GLOSSAIRE\t";
    if (line.IsKind(CArticle::kBitSousTotal)) return "SOUSTOTAL\t";
    if (line.IsKind(CArticle::kBitSousTotalMasquant)) return "SOUSTOTALMASQUANT\t";
    if (line.IsKind(CArticle::kBitTotal)) return "TOTAL\t";
    return "";
}

void Show(unsigned int style, std::uint32_t id, std::initializer_list<std::string_view> args = {}) {
    XShowMessage(style, FillMessage(GetString(id), args));
}

} // namespace

std::string CPiece::FormatExchangeFile(bool quellarn) const {
    std::string t;
    auto optional = [&t](const char* key, const std::string& value) {
        if (!value.empty()) t += std::string("\t") + key + "=" + Field(value);
    };
    t += platform::text::Format("MONNAIE\t%d\r\n", static_cast<int>(m_nMonnaie));

    t += "CLIENT\t1\t" + Field(m_strCodeClient);
    optional("NOM", m_strNom);
    optional("ADRESSE", m_strAdresse);
    optional("CP", m_strCp);
    optional("VILLE", m_strVille);
    t += "\r\n";

    t += "PIECE\tDEVIS\t" + Field(m_strCodeClient);
    optional("COMMENT", m_strComment);
    optional("NUMERO", m_strNumero);
    optional("REF", m_strRef);
    t += "\tNETHT=" + Number("%.5lf", m_dNetHt);
    t += "\tNETTTC=" + Number("%.5lf", m_dNetTtc);
    t += "\tTTVA=" + Number("%.5lf", m_dTTva);
    t += "\tTREMISE=" + Number("%.5lf", m_dTRemise);
    t += "\r\n";

    for (const auto& line : m_lignes) {
        const CArticle& l = *line;
        t += "LIGNE\t";
        t += KindWord(l);
        t += Field(l.IsKind(CArticle::kBitArticle) ? l.m_strCode : l.m_strLibelle);
        optional("LIBELLE", l.m_strLibelle);
        if (quellarn) optional("UNITE", l.m_strUnite);
        t += "\tQTEAR=" + Number("%.3lf", l.m_dQuantite);
        t += "\tHT=" + Number("%.3lf", l.m_dPrixUnitaire);
        t += "\tNETHT=" + Number("%.3lf", l.m_dNetHt);
        t += "\tNETTTC=" + Number("%.3lf", l.m_dNetTtc);
        t += "\tTVA=" + Number("%.3lf", l.m_dTauxTva);
        t += "\tTTVA=" + Number("%.3lf", l.m_dTva);
        t += "\r\n";
    }
    t += "FINPIECE\r\n";
    return platform::text::ToCp1252(t);
}

std::filesystem::path CPiece::ExchangeFilePath() {
    return platform::folders::UserData() / "Quorvane" / "devis.fb$";
}

bool CPiece::ExportDevis() {
    std::string dossier;
    std::uint8_t ostrelan = 1;
    ReadKeyExportDevis(dossier, ostrelan);
    const std::string product = GetString(ostrelan ? 53479 : 53480);
    if (XShowMessage(kMbYesNo | kMbIconQuestion, FillMessage(GetString(53481), {product})) != kIdYes)
        return false;

    std::unique_ptr<XAutomationDriver> driver = XAutomationDriver::Create(product);
    // A product that lacks one of the three methods cannot take the quote:
    // calling the others would report a success that did not happen.
    if (!driver || !driver->HasMethod(XAutomationDriver::OuvrirDossierName()) ||
        !driver->HasMethod(XAutomationDriver::ImporterFichierName()) ||
        !driver->HasMethod(XAutomationDriver::FermerDossierName())) {
        Show(kMbOk | kMbIconInformation, 53482, {product});
        return false;
    }
    if (!driver->OuvrirDossier(dossier)) {
        Show(kMbOk | kMbIconInformation, 53483, {dossier});
        return false;
    }

    const std::filesystem::path file = ExchangeFilePath();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    try {
        platform::ReplaceFileContents(file, FormatExchangeFile(!ostrelan));
    } catch (const std::exception& e) {
        LOG(WARNING) << "exchange file " << file << ": " << e.what();
        Show(kMbOk | kMbIconError, 54290, {file.string()});
        driver->FermerDossier();
        return false;
    }

    if (driver->ImporterFichier(file.string()) != 0) {
        Show(kMbOk | kMbIconInformation, 53484);
        driver->FermerDossier();
        return false;
    }
    driver->FermerDossier();
    return true;
}
