/*
 * Prices one line of a quote and carries it to text, archive and dictionary. ComputeQuantity
 * evaluates the criteria against a drawing and leaves their sum in m_dQuantite; AddToTotals then
 * derives net, VAT and gross through ComputeAmounts and adds them to the caller's sums. Quantities
 * must be settled before totals, since neither step triggers the other.
 */
#include "building/quantities/CArticle.h"

#include "building/quantities/XCritereDocument.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"

KST_IMPLEMENT_SERIAL(CArticle, "CArticle", 1)

CArticle::CArticle(const CArticle& other)
    : platform::Serializable(other), m_nKind(other.m_nKind), m_strCode(other.m_strCode),
      m_strLibelle(other.m_strLibelle), m_strUnite(other.m_strUnite), m_dQuantite(other.m_dQuantite),
      m_dPrixUnitaire(other.m_dPrixUnitaire), m_dTauxTva(other.m_dTauxTva), m_dTva(other.m_dTva),
      m_dNetHt(other.m_dNetHt), m_dNetTtc(other.m_dNetTtc), m_dRemise(other.m_dRemise),
      m_bMasque(other.m_bMasque) {
    // Each criterion is cloned, because unique_ptr allows one owner; evaluating the copy leaves
    // the source's criteria untouched.
    for (const auto& c : other.m_criteres)
        m_criteres.push_back(std::make_unique<CCritere>(*c));
}

void CArticle::Reset() {
    m_nKind = 1u << kBitArticle;
    m_dTauxTva = kDefaultTauxTva;
    m_dQuantite = m_dPrixUnitaire = m_dTva = m_dNetHt = m_dNetTtc = 0.0;
    m_dRemise = 0.0;
    m_bMasque = false;
}

void CArticle::DeleteCriteria() {
    while (!m_criteres.empty())
        m_criteres.pop_back();
}

// Changes one bit and keeps the others, so moving a line from one kind to another takes SetKind or
// two calls. Bits outside 0 to 15 are ignored.
void CArticle::SetKindBit(int bit, bool on) {
    if (bit < 0 || bit >= 16) return;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    m_nKind = on ? static_cast<std::uint16_t>(m_nKind | mask) : static_cast<std::uint16_t>(m_nKind & ~mask);
}

// The discount is a fraction but the VAT rate a percentage: 10 x 50 with discount 0.1 and rate 20
// gives net 450, VAT 90, gross 540.
void CArticle::ComputeAmounts() {
    m_dNetHt = m_dQuantite * m_dPrixUnitaire * (1.0 - m_dRemise);
    m_dTva = m_dNetHt * m_dTauxTva / 100.0;
    m_dNetTtc = m_dNetHt + m_dTva;
}

void CArticle::AddToTotals(double& net, double& vat, double& gross) {
    if (!IsKind(kBitArticle)) return;
    ComputeAmounts();
    net += m_dNetHt;
    vat += m_dTva;
    gross += m_dNetTtc;
}

void CArticle::ComputeQuantity() {
    ComputeQuantity(XCritereDocument::GetCurrent());
}

void CArticle::ComputeQuantity(const XCritereDocument& drawing) {
    if (m_criteres.empty()) return;
    double sum = 0.0;
    for (const auto& c : m_criteres) {
        c->Evaluate(drawing);
        sum += c->m_dValeur;
    }
    // The amounts still reflect the former quantity until ComputeAmounts runs.
    m_dQuantite = sum;
}

void CArticle::FormatLine(std::string& text) const {
    // The resource text must hold conversions for two strings and then five doubles, in this
    // order.
    text = platform::text::Format(GetFormatString(53472).c_str(), m_strCode.c_str(), m_strLibelle.c_str(),
                                  m_dQuantite, m_dPrixUnitaire, m_dTva, m_dNetHt, m_dNetTtc);
}

void CArticle::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU16(m_nKind);
        ar.WriteString(m_strCode);
        ar.WriteString(m_strLibelle);
        ar.WriteString(m_strUnite);
        ar.WriteFields(m_dQuantite, m_dPrixUnitaire, m_dTauxTva, m_dTva, m_dNetHt, m_dNetTtc, m_dRemise);
        ar.WriteObjectArray(m_criteres);
        return;
    }
    m_nKind = ar.ReadU16();
    ar.ReadString(m_strCode);
    ar.ReadString(m_strLibelle);
    ar.ReadString(m_strUnite);
    ar.ReadFields(m_dQuantite, m_dPrixUnitaire, m_dTauxTva, m_dTva, m_dNetHt, m_dNetTtc, m_dRemise);
    // Read into a local list first, so a null criterion throws before the line's present criteria
    // are replaced; the scalar fields have already changed by then.
    std::vector<std::unique_ptr<CCritere>> criteres;
    ar.ReadObjectArray(criteres);
    for (const auto& c : criteres)
        if (!c) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "critère absent d'une ligne");
    m_criteres = std::move(criteres);
    m_bMasque = false;
}

void CArticle::RegisterRecord(XDico& dico, CArticle* prototype) {
    using A = CArticle;
    dico.AddCategory("LIGNE", prototype);
    dico.AddString("CODEAR", &A::m_strCode, 256);
    dico.AddString("LIBELLE", &A::m_strLibelle, 1024);
    dico.AddDouble("QTEAR", &A::m_dQuantite);
    // HT is the unit price; the line's net amount is NETHT.
    dico.AddDouble("HT", &A::m_dPrixUnitaire);
    dico.AddDouble("TAUXTVA", &A::m_dTauxTva);
    dico.AddDouble("TVA", &A::m_dTva);
    dico.AddDouble("NETHT", &A::m_dNetHt);
    dico.AddDouble("NETTTC", &A::m_dNetTtc);
    dico.AddString("UNITE", &A::m_strUnite, 32);
    dico.AddDouble("REMISEAR", &A::m_dRemise);
}
