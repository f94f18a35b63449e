#include "building/quantities/CPiece.h"

#include "building/quantities/XCritereDocument.h"
#include "platform/archive/Archive.h"
#include "platform/system/ReadFile.h"
#include "platform/system/FileReplace.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

KST_IMPLEMENT_SERIAL(CPiece, "CPiece", 1)

namespace {

CPiece::FileNameAsker& Asker() {
    static CPiece::FileNameAsker asker;
    return asker;
}

void Show(unsigned int style, std::uint32_t id, std::initializer_list<std::string_view> args = {}) {
    XShowMessage(style, FillMessage(GetString(id), args));
}

// An object list of lines, refusing a null or foreign element.
std::vector<std::unique_ptr<CArticle>> ReadLines(platform::Archive& ar) {
    std::vector<std::unique_ptr<CArticle>> lines;
    ar.ReadObjectArray(lines);
    for (const auto& l : lines)
        if (!l) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "ligne absente de la liste");
    return lines;
}

void WriteLines(platform::Archive& ar, const std::vector<const CArticle*>& lines) {
    ar.WriteCount(lines.size());
    for (const CArticle* l : lines)
        ar.WriteObject(l);
}

} // namespace

CPiece::FileNameAsker CPiece::SetFileNameAsker(FileNameAsker asker) {
    FileNameAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

CPiece::CPiece() {
    m_date.SetToday();
}

void CPiece::Reset() {
    m_dTRemise = m_dTauxRem = m_dNetHt = m_dTTva = m_dNetTtc = 0.0;
    m_bModified = false;
    m_date.SetToday();
    m_nMonnaie = 0;
}

void CPiece::DeleteArticles() {
    while (!m_lignes.empty())
        m_lignes.pop_back();
}

void CPiece::EvaluateQuantities(const Progress& progress) {
    EvaluateQuantities(XCritereDocument::GetCurrent(), progress);
}

void CPiece::EvaluateQuantities(const XCritereDocument& drawing, const Progress& progress) {
    for (std::size_t i = 0; i < m_lignes.size(); ++i) {
        if (progress) progress(i, m_lignes.size());
        m_lignes[i]->ComputeQuantity(drawing);
    }
}

void CPiece::ComputeTotals() {
    m_dNetHt = m_dTTva = m_dNetTtc = 0.0;
    double subQty = 0, subNet = 0, subVat = 0, subGross = 0;
    double allQty = 0;
    for (const auto& line : m_lignes) {
        CArticle& l = *line;
        if (l.IsKind(CArticle::kBitArticle)) {
            l.ComputeAmounts();
            m_dNetHt += l.m_dNetHt;
            m_dTTva += l.m_dTva;
            m_dNetTtc += l.m_dNetTtc;
            subNet += l.m_dNetHt;
            subVat += l.m_dTva;
            subGross += l.m_dNetTtc;
            subQty += l.m_dQuantite;
            allQty += l.m_dQuantite;
        } else if (l.IsKind(CArticle::kBitSousTotal) || l.IsKind(CArticle::kBitSousTotalMasquant)) {
            l.m_dQuantite = subQty;
            l.m_dTva = subVat;
            l.m_dNetHt = subNet;
            l.m_dNetTtc = subGross;
            subQty = subNet = subVat = subGross = 0;
        } else if (l.IsKind(CArticle::kBitTotal)) {
            l.m_dQuantite = allQty;
            l.m_dTva = m_dTTva;
            l.m_dNetHt = m_dNetHt;
            l.m_dNetTtc = m_dNetTtc;
        }
    }
    if (m_dNetHt > 0) {
        const double ratio = m_dTTva / m_dNetHt;
        m_dTRemise = m_dNetHt * m_dTauxRem;
        m_dNetHt -= m_dTRemise;
        m_dTTva = m_dNetHt * ratio;
        m_dNetTtc = m_dNetHt + m_dTTva;
    } else {
        m_dTRemise = m_dNetHt * m_dTauxRem;
        m_dNetHt -= m_dTRemise;
        m_dTTva = 0;
        m_dNetTtc = m_dNetHt;
    }
}

void CPiece::ComputeMasks() {
    bool masked = false;
    for (auto it = m_lignes.rbegin(); it != m_lignes.rend(); ++it) {
        CArticle& l = **it;
        l.m_bMasque = masked;
        if (l.IsKind(CArticle::kBitSousTotalMasquant))
            masked = true;
        else if (l.IsKind(CArticle::kBitSousTotal) || l.IsKind(CArticle::kBitTotal))
            masked = false;
    }
}

void CPiece::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(kMagic);
        ar.WriteU16(kVersion);
        for (const std::string* s : {&m_strCodeClient, &m_strNom, &m_strAdresse, &m_strCp, &m_strVille,
                                     &m_strComment, &m_strNumero, &m_strRef})
            ar.WriteString(*s);
        ar.WriteU32(m_date.GetDayNumber());
        ar.WriteFields(m_dTRemise, m_dTauxRem, m_dNetHt, m_dTTva, m_dNetTtc);
        ar.WriteI32(m_nMonnaie);
        ar.WriteObjectArray(m_lignes);
        return;
    }
    if (ar.ReadU32() != kMagic) throw FormatError("pas un fichier de métrés");
    // Only version 1 exists: a later one would be read wrongly.
    if (ar.ReadU16() != kVersion) throw FormatError("version de fichier de métrés inconnue");
    for (std::string* s : {&m_strCodeClient, &m_strNom, &m_strAdresse, &m_strCp, &m_strVille, &m_strComment,
                           &m_strNumero, &m_strRef})
        ar.ReadString(*s);
    m_date.SetDayNumber(ar.ReadU32());
    ar.ReadFields(m_dTRemise, m_dTauxRem, m_dNetHt, m_dTTva, m_dNetTtc);
    m_nMonnaie = ar.ReadI32();
    m_lignes = ReadLines(ar);
}

void CPiece::ReadFrom(const std::string& bytes) {
    platform::Archive ar(bytes);
    Serialize(ar);
}

std::string CPiece::WriteToBytes() const {
    platform::Archive ar;
    const_cast<CPiece*>(this)->Serialize(ar);
    return ar.Bytes();
}

void CPiece::TakeContents(CPiece& from) {
    m_strCodeClient = std::move(from.m_strCodeClient);
    m_strNom = std::move(from.m_strNom);
    m_strAdresse = std::move(from.m_strAdresse);
    m_strCp = std::move(from.m_strCp);
    m_strVille = std::move(from.m_strVille);
    m_strComment = std::move(from.m_strComment);
    m_strNumero = std::move(from.m_strNumero);
    m_strRef = std::move(from.m_strRef);
    m_date = from.m_date;
    m_dTRemise = from.m_dTRemise;
    m_dTauxRem = from.m_dTauxRem;
    m_dNetHt = from.m_dNetHt;
    m_dTTva = from.m_dTTva;
    m_dNetTtc = from.m_dNetTtc;
    m_nMonnaie = from.m_nMonnaie;
    m_lignes = std::move(from.m_lignes);
}

bool CPiece::Load(std::string path, bool fromModel) {
    if (path.empty() && !(Asker() && Asker()(false, fromModel, path))) return false;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        Show(kMbOk | kMbIconError, 53295, {path});
        return false;
    }
    CPiece read;
    try {
        read.ReadFrom(*bytes);
    } catch (const FormatError&) {
        Show(kMbOk | kMbIconInformation, 53478);
        return false;
    } catch (const platform::ArchiveError& e) {
        Show(kMbOk | kMbIconError, 54289, {path, e.what()});
        return false;
    }
    TakeContents(read);
    if (!fromModel) m_strPath = path;
    return true;
}

bool CPiece::Save(std::string path) {
    if (path.empty() && !(Asker() && Asker()(true, false, path))) return false;
    try {
        platform::Archive ar;
        Serialize(ar);
        ar.SaveTo(path);
    } catch (const std::exception&) {
        Show(kMbOk | kMbIconError, 53296, {path});
        return false;
    }
    m_bModified = false;
    m_strPath = path;
    return true;
}

std::string CPiece::WriteLignesTypes(const std::vector<const CArticle*>& lines) {
    platform::Archive ar;
    ar.WriteU32(kLignesTypesMagic);
    WriteLines(ar, lines);
    return ar.Bytes();
}

std::vector<std::unique_ptr<CArticle>> CPiece::ReadLignesTypes(const std::string& bytes) {
    platform::Archive ar(bytes);
    if (ar.ReadU32() != kLignesTypesMagic) throw FormatError("pas un fichier de lignes types");
    return ReadLines(ar);
}

void CPiece::InsertLines(std::vector<std::unique_ptr<CArticle>> lines, int index) {
    const bool append = index < 0 || static_cast<std::size_t>(index) >= m_lignes.size();
    for (auto& line : lines) {
        if (append)
            m_lignes.push_back(std::move(line));
        else
            m_lignes.insert(m_lignes.begin() + index, std::move(line));
    }
}

bool CPiece::SaveLignesTypes(const std::string& folder, const std::string& title,
                             const std::vector<const CArticle*>& selection) {
    if (selection.empty()) {
        Show(kMbOk | kMbIconInformation, 54286);
        return false;
    }
    // The title names a file of the model folder, never a path elsewhere.
    const std::filesystem::path file = std::filesystem::path(folder) / (title + ".lty");
    if (title.empty() || title.find('/') != std::string::npos || title == "." || title == "..") {
        Show(kMbOk | kMbIconError, 53296, {file.string()});
        return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(file, ec) &&
        XShowMessage(kMbYesNo | kMbIconQuestion, GetString(54287)) != kIdYes)
        return false;
    const std::vector<const CArticle*> reversed(selection.rbegin(), selection.rend());
    try {
        platform::ReplaceFileContents(file, WriteLignesTypes(reversed));
    } catch (const std::exception&) {
        Show(kMbOk | kMbIconError, 53296, {file.string()});
        return false;
    }
    return true;
}

bool CPiece::InsertLignesTypes(const std::string& path, int index) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
        Show(kMbOk | kMbIconError, 53295, {path});
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::unique_ptr<CArticle>> lines;
    try {
        lines = ReadLignesTypes(bytes);
    } catch (const FormatError&) {
        Show(kMbOk | kMbIconInformation, 53478);
        return false;
    } catch (const platform::ArchiveError& e) {
        Show(kMbOk | kMbIconError, 54289, {path, e.what()});
        return false;
    }
    InsertLines(std::move(lines), index);
    return true;
}

std::string CPiece::WriteArticleList(const std::vector<const CArticle*>& lines) {
    platform::Archive ar;
    WriteLines(ar, lines);
    return ar.Bytes();
}

std::vector<std::unique_ptr<CArticle>> CPiece::ReadArticleList(const std::string& bytes) {
    platform::Archive ar(bytes);
    return ReadLines(ar);
}

void CPiece::RegisterRecord(XDico& dico, CPiece* prototype) {
    using P = CPiece;
    dico.AddCategory("PIECE", prototype);
    dico.AddString("CODECL", &P::m_strCodeClient, 256);
    dico.AddString("NOM", &P::m_strNom, 256);
    dico.AddString("ADRESSE", &P::m_strAdresse, 1024);
    dico.AddString("CP", &P::m_strCp, 32);
    dico.AddString("VILLE", &P::m_strVille, 256);
    dico.AddString("NUMERO", &P::m_strNumero, 256);
    dico.AddString("COMMENT", &P::m_strComment, 1024);
    dico.AddString("REF", &P::m_strRef, 256);
    dico.AddDate32("DATEPIECE", &P::m_date);
    dico.AddDouble("NETHT", &P::m_dNetHt);
    dico.AddDouble("TTVA", &P::m_dTTva);
    dico.AddDouble("NETTTC", &P::m_dNetTtc);
    dico.AddDouble("TAUXREM", &P::m_dTauxRem);
    dico.AddDouble("TREMISE", &P::m_dTRemise);
}
