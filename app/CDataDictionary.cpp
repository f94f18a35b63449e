#include "gis/cadastre/XDMPC.h"
#include "app/CDataDictionary.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "building/quantities/CArticle.h"
#include "building/quantities/CPiece.h"
#include "building/shares/CTantieme.h"
#include "checker/rulebook/CCahierDesCharges.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/CHeader.h"
#include "document/CSatellite.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XEntity.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "instruments/CGPSParam.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/text/Text.h"
#include "settings/CShapeAttributeDesc.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "surfaces/profiles/XProfil.h"

#include <cstddef>

namespace {

XDicoVariable* Describe(XDicoVariable* v, const char* description, int decimals = -1) {
    if (!v) return v;
    if (description) v->m_strDescription = AnsiUpper(description);
    if (decimals >= 0) v->SetDecimals(decimals);
    return v;
}

template <class T, class V> XDicoRef<std::int32_t> AsLong(V T::*member) {
    return XDicoRef<std::int32_t>::Of<T>(
        [member](T& o) { return reinterpret_cast<std::int32_t*>(&(o.*member)); });
}

template <class T, class V> XDicoRef<std::int16_t> AsShort(V T::*member) {
    return XDicoRef<std::int16_t>::Of<T>(
        [member](T& o) { return reinterpret_cast<std::int16_t*>(&(o.*member)); });
}

void BuildDossier(XDico& d, CHeader* h) {
    d.AddCategory("DOSSIER", h);
    Describe(d.AddString("REFERENCE", &CHeader::m_strReference, 256), "Référence de l'étude");
    d.AddString("DOSSIER", &CHeader::m_strInfo1, 256);
    d.AddString("LIEUDIT", &CHeader::m_strInfo2, 256);
    d.AddString("SECTION", &CHeader::m_strInfo3, 256);
    Describe(d.AddString("OPERATEUR", &CHeader::m_strInfo4, 256), "Opérateur du levé");
}

void BuildVisee(XDico& d, CVisee* v) {
    using V = CVisee;
    d.AddCategory("VISEE", v);
    Describe(d.AddString("STATION", &V::m_strStation, 256),
             "Station à partir de laquelle la visée a été réalisée");
    Describe(d.AddString("POINT", &V::m_strPoint, 256), "Numéro de point de la visée");
    d.AddLong("FLAGS", AsLong(&V::m_nFlags));
    Describe(d.AddDouble("AZ", &V::m_dAz), "Angle horizontal", 4);
    Describe(d.AddDouble("DZ", &V::m_dDz), "Angle vertical", 4);
    Describe(d.AddDouble("DH", &V::m_dDh), "Distance horizontale", 3);
    Describe(d.AddDouble("DSP", &V::m_dDsp), "Distance suivant la pente", 3);
    Describe(d.AddDouble("HP", &V::m_dHp), "Hauteur de canne", 3);
    Describe(d.AddDouble("G", &V::m_dG), "Gisement", 4);
    Describe(d.AddDouble("PONDDIST", &V::m_dPondDist), "pondération en distance", 3);
    Describe(d.AddDouble("PONDANGLE", &V::m_dPondAngle), "pondération en angle", 3);
    Describe(d.AddDouble("PONDALT", &V::m_dPondAlt), "pondération en altimétrie", 3);
    Describe(d.AddDouble("XPT", &V::m_dXpt), "Coordonnées X", 3);
    Describe(d.AddDouble("YPT", &V::m_dYpt), "Coordonnées Y", 3);
    Describe(d.AddDouble("ZPT", &V::m_dZpt), "Coordonnées Z", 3);
    Describe(d.AddString("CODE", &V::m_strCode, 256), "Code de la visée");
    // The observation keeps the archive's date form, which has the dictionary
    // date's layout: the value and the status are read and written in place.
    static_assert(sizeof(XDateTime) == sizeof(platform::DateTime) &&
                  offsetof(XDateTime, m_dt) == offsetof(platform::DateTime, m_dt) &&
                  offsetof(XDateTime, m_status) == offsetof(platform::DateTime, m_status));
    Describe(d.AddDate("DATE", XDicoRef<XDateTime>::Of<V>(
                                   [](V& o) { return reinterpret_cast<XDateTime*>(&o.m_date); })),
             "Date de la visée");
    // The observation keeps its latitude and longitude as radians in doubles.
    Describe(d.AddDouble("LATITUDE", &V::m_dLatitude), "latitude en radian", 9);
    Describe(d.AddDouble("LONGITUDE", &V::m_dLongitude), "longitude en radian", 9);
    Describe(d.AddDouble("HAUTEUR", &V::m_dHauteur), "hauteur ellipsoidale", 2);
    Describe(d.AddDouble("AGE", &V::m_dAge), "Age des corrections différentielles en seconde", 2);
    Describe(d.AddDouble("CSTEANTENNE", &V::m_dCsteAntenne), "Constante canne GPS", 2);
    Describe(d.AddDouble("CSTEPRISME", &V::m_dCstePrisme), "Constante de prisme", 2);
    static const char* const kAttribDescriptions[CVisee::kAttributeCount] = {
        "En GNSS type de solution ou cercle à gauche",
        "en GNSS nombre de satellites",
        "en GNSS PDOP ou HPOS et VPOS",
        "En GNSS projection géodésique",
        "Attribut E",
        "Attribut F",
        "Attribut G",
        "Attribut H",
        "Attribut I",
        "Attribut J"};
    for (int i = 0; i < CVisee::kAttributeCount; ++i) {
        const std::string name = std::string("ATTRIB") + static_cast<char>('A' + i);
        Describe(
            d.AddString(name, XDicoRef<std::string>::Of<V>([i](V& o) { return &o.m_strAttrib[i]; }), 256),
            kAttribDescriptions[i]);
    }
    Describe(d.AddDouble("ECARTXY", &V::m_dEcartXY), "Écart en planimétrie suite à une implantation", 2);
    Describe(d.AddDouble("ECARTZ", &V::m_dEcartZ), "Écart en altimétrie suite à une implantation", 2);
    Describe(d.AddDouble("ECARTV0", &V::m_dEcartV0), "Écart en V0 suite à une implantation", 2);
    Describe(d.AddDouble("GPSMODE", &V::m_dGpsMode), "mode du GPS FIX AUTO FLOAT etc..", 2);
    Describe(d.AddDouble("VPOS", &V::m_dVPos), "précision en altimétrie en station", 2);
    Describe(d.AddDouble("HPOS", &V::m_dHPos), "précision en planimétrie en station", 2);
    Describe(d.AddDouble("GPSVPOS", &V::m_dGpsVPos), "précision en altimétrie en GNSS", 2);
    Describe(d.AddDouble("GPSHPOS", &V::m_dGpsHPos), "précision en planimétrie en GNSS", 2);
    Describe(d.AddDouble("PDOP", &V::m_dPdop), "PDOP GNSS", 2);
    Describe(d.AddDouble("VDOP", &V::m_dVdop), "VDOP GNSS", 2);
    Describe(d.AddDouble("HDOP", &V::m_dHdop), "HDOP GNSS", 2);
    Describe(d.AddLong("NBSAT", &V::m_nNbSat), "Nombre de satellites GNSS");
    Describe(d.AddDouble("COGORAYON", &V::m_dCogoRayon), "Rayon calculé par les COGO", 2);

    auto det = [](auto member) { return [member](V& o) { return &(o.EditDetection().*member); }; };
    using D = CDetectionData;
    Describe(d.AddString("DETECTEUR", XDicoRef<std::string>::Of<V>(det(&D::m_strDetecteur)), 256),
             "Nom du détecteur utilisé");
    Describe(d.AddLong("MODE", XDicoRef<std::int32_t>::Of<V>(det(&D::m_nMode))),
             "Mode de détection voir documentation constructeur");
    struct DetDouble {
        const char* name;
        double D::*member;
        const char* description;
        int decimals;
    };
    static const DetDouble kDetection[] = {
        {"COMPASSANGLE", &D::m_dCompassAngle, "Détecteur SPAR: angle du compas", 3},
        {"FREQUENCE", &D::m_dFrequence, "fréquence utilisée lors de la détection", 3},
        {"PROFONDEUR", &D::m_dProfondeur, "profondeur détectée", 3},
        {"SIGNAL", &D::m_dSignal, "Détection: Signal", 3},
        {"INTENSITE", &D::m_dIntensite, "Détection: intensité du courant", 3},
        {"PHASE", &D::m_dPhase, "Détection: phase", 3},
        {"SIGNALSTRENGTH", &D::m_dSignalStrength, "Détection: force du signal", 3},
        {"GAIN", &D::m_dGain, "Détection: gain", 3},
    };
    for (const DetDouble& f : kDetection)
        Describe(d.AddDouble(f.name, XDicoRef<double>::Of<V>(det(f.member))), f.description, f.decimals);
    static const std::pair<const char*, int> kBits[] = {
        {"ISCOMPASSANGLE", 1}, {"ISFREQUENCE", 3}, {"ISPROFONDEUR", 4},     {"ISSIGNAL", 5},
        {"ISINTENSITE", 6},    {"ISPHASE", 7},     {"ISSIGNALSTRENGTH", 8}, {"ISGAIN", 9}};
    for (const auto& [name, bit] : kBits)
        d.AddLongBit(name, &V::m_nDetectionBits, bit);
    Describe(d.AddDouble("MARKERTYPE", XDicoRef<double>::Of<V>(det(&D::m_dMarkerType))), "Type de marker", 2);
    Describe(d.AddDouble("MARKERSIGNAL", XDicoRef<double>::Of<V>(det(&D::m_dMarkerSignal))),
             "Signal du marker", 2);
    Describe(d.AddDouble("MARKERGAIN", XDicoRef<double>::Of<V>(det(&D::m_dMarkerGain))), "Gain du marker", 2);
    Describe(d.AddDouble("MARKERPROFONDEUR", XDicoRef<double>::Of<V>(det(&D::m_dMarkerProfondeur))),
             "Profondeur du marker", 2);
    Describe(d.AddDouble("CAPDETEC", XDicoRef<double>::Of<V>(det(&D::m_dCapDetec))), "cap compas", 4);
    Describe(d.AddDouble("GISCANNE", &V::m_dGisCanne), "GNSS: Gisement de la canne", 6);
    Describe(d.AddDouble("AVCANNE", &V::m_dAvCanne), "GNSS: angle vertical de la canne", 6);
    Describe(d.AddDouble("ROULIS", &V::m_dRoulis), "GNSS: roulis de la canne", 6);
    Describe(d.AddDouble("CAP", &V::m_dCap), nullptr, 6);
    Describe(d.AddDouble("TANGAGE", &V::m_dTangage), "GNSS: tangage de la canne", 6);
    Describe(d.AddLong("NUMSCU", &V::m_nNumScu), "projection plane affectée à la visée");
}

void BuildStation(XDico& d, CStationVavo* s) {
    using S = CStationVavo;
    d.AddCategory("STATION", s);
    Describe(d.AddString("NUMST", &S::m_strNumSt, 256), "Nom de la station");
    Describe(d.AddString("REPRISE", &S::m_strReprise, 256), "Nom de la station reprise");
    Describe(d.AddString("CODE", &S::m_strCode, 256), "Code de la station");
    d.AddShort("FLAGS", AsShort(&S::m_nFlags));
    Describe(d.AddDouble("V0", &S::m_dV0), "V0 station", 4);
    Describe(d.AddDouble("HT", &S::m_dHt), "Hauteur des tourillons", 3);
    Describe(d.AddDouble("X0ST", &S::m_dX0st), nullptr, 3);
    Describe(d.AddDouble("Y0ST", &S::m_dY0st), nullptr, 3);
    Describe(d.AddDouble("Z0ST", &S::m_dZ0st), nullptr, 3);
    Describe(d.AddDouble("XST", &S::m_dXst), "Coordonnée X", 3);
    Describe(d.AddDouble("YST", &S::m_dYst), "Coordonnée Y", 3);
    Describe(d.AddDouble("ZST", &S::m_dZst), "Coordonnée Z", 3);
    Describe(d.AddDouble("LATITUDEST", &S::m_dLatitudeSt), "latitude en radian", 9);
    Describe(d.AddDouble("LONGITUDEST", &S::m_dLongitudeSt), "longitude en radian", 9);
    Describe(d.AddDouble("HAUTEURST", &S::m_dHauteurSt), "hauteur ellipsoïdale", 2);
    Describe(d.AddDouble("XPREC", &S::m_dXPrec), "Précision en X", 2);
    Describe(d.AddDouble("YPREC", &S::m_dYPrec), "Précision en Y", 2);
    Describe(d.AddDouble("ZPREC", &S::m_dZPrec), "Précision en Z", 2);
    Describe(d.AddString("APPAREIL", &S::m_strAppareil, 256), "Nom de l'appareil");
    Describe(d.AddString("NOSERIE", &S::m_strNoSerie, 256), "N° de série de l'appareil");
    Describe(d.AddString("MARQUE", &S::m_strMarque, 256), "Marque de l'appareil");
}

void BuildCalcul(XDico& d, CCalculVavo* c) {
    d.AddCategory("CALCUL", c);
    // Both name the computation's label, shown as the 30-byte text it was.
    d.AddString("TYPE", &CCalculVavo::m_strLabel, 30);
    d.AddString("LABEL", &CCalculVavo::m_strLabel, 30);
    d.AddString("FORMULE", &CCalculVavo::m_strFormule, 256);
    d.AddShortBit("ALTI", AsShort(&CCalculVavo::m_wFlags), 1);
}

void BuildCode(XDico& d, CCode* c) {
    using C = CCode;
    d.AddCategory("CODE", c);
    Describe(d.AddString("CODE", &C::m_strCode, 256), "Code");
    Describe(d.AddString("CLASSE", &C::m_strClasse, 256), "Classe");
    Describe(d.AddString("THEME", &C::m_strTheme, 256), "Thème");
    Describe(d.AddString("DESCRIPTION", &C::m_strDescription, 256), "Description du code");
    d.AddStringBuffer("TYPE", &C::m_szType, static_cast<int>(sizeof C::m_szType));
    Describe(d.AddString("STYLENUMERO", &C::m_strStyleNumero, 256), "Style du numéro de point");
    Describe(d.AddString("STYLEALTI", &C::m_strStyleAlti, 256), "Style de l'altitude");
    Describe(d.AddString("PLANPOINT", &C::m_strPlanPoint, 256), "Plan du point");
    Describe(d.AddString("PLANNUMERO", &C::m_strPlanNumero, 256), "Plan du numéro de point");
    Describe(d.AddString("PLANALTI", &C::m_strPlanAlti, 256), "Plan de l'altitude");
    Describe(d.AddString("PLANATTRIBUT", &C::m_strPlanAttribut, 256), "Plan des attributs");
    Describe(d.AddString("SYMBATTRIBUT", &C::m_strSymbAttribut, 256), "Symbole des attributs");
    Describe(d.AddShort("COULEURPOINT", &C::m_nCouleurPoint), "Couleur du point");
    Describe(d.AddShort("COULEURNUMERO", &C::m_nCouleurNumero), "Couleur du numéro de point");
    Describe(d.AddShort("COULEURALTI", &C::m_nCouleurAlti), "Couleur de l'altitude du point");
    Describe(d.AddDouble("ECHELLEX", &C::m_dEchelleX), "Échelle en X", 2);
    Describe(d.AddDouble("ECHELLEY", &C::m_dEchelleY), "Échelle en Y", 2);
    Describe(d.AddString("CODEASSOCIE", &C::m_strCodeAssocie, 256), "Premier code associé");
    Describe(d.AddLong("ORDRE", &C::m_nOrdre), "ordre d'affichage dans les boîtes de sélection");
    Describe(d.AddString("TABLE", &C::m_strTable, 256), "table méta-données associée");
    Describe(d.AddLong("SENS", &C::m_nSens), "sens du levé");
}

void BuildDeport(XDico& d, CDeport* p) {
    using D = CDeport;
    d.AddCategory("DEPORT", p);
    Describe(d.AddShort("COULEUR", &D::m_nCouleur), "Couleur du déport");
    Describe(d.AddString("ECHELLEX", &D::m_strEchelleX, 256), "Échelle en X");
    Describe(d.AddString("ECHELLEY", &D::m_strEchelleY, 256), "Échelle en Y");
    Describe(d.AddLong("TYPE", AsLong(&D::m_nType)), "Type de déport");
    Describe(d.AddDouble("EPAISSEUR", &D::m_dEpaisseur), "Épaisseur de la polyligne", 2);
    Describe(d.AddDouble("MARGE", &D::m_dMarge), "Marge pour le premier bloc", 2);
    Describe(d.AddDouble("ANGLE", &D::m_dAngle), "Angle des hachures", 2);
    Describe(d.AddDouble("ESPACEMENT", &D::m_dEspacement), "Espacement entre hachuers ou blocs", 2);
    Describe(d.AddString("PLAN", &D::m_strPlan, 256), "Plan du déport");
    Describe(d.AddString("BLOCK", &D::m_strBlock, 256), "Nom du bloc");
    Describe(d.AddString("TYPEDELIGNE", &D::m_strTypeDeLigne, 256), "Type de ligne du déport");
    Describe(d.AddString("DEPORT", &D::m_strDeport, 256), "Déport");
    Describe(d.AddDouble("LARGEUR", XDicoRef<double>::Of<D>([](D& o) { return &o.Largeur(); })),
             "largeur du bloc", 2);
    Describe(d.AddDouble("PROFONDEUR", XDicoRef<double>::Of<D>([](D& o) { return &o.Profondeur(); })),
             "profondeur du bloc", 2);
}

void BuildCalque(XDico& d, XLayer* l) {
    d.AddCategory("CALQUE", l);
    d.AddString("CLNOM", &XLayer::m_strName, 256);
    d.AddString("CLNOMDGN", &XLayer::m_strNameDgn, 256);
    d.AddString("TYPELIGNE", &XLayer::m_strLineType, 256);
    d.AddShort("COULEUR", AsShort(&XLayer::m_nColor));
    d.AddShortBit("ISGELE", AsShort(&XLayer::m_nFlags), 0);
}

void BuildStyle(XDico& d, XStyle* st) {
    d.AddCategory("STYLE", st);
    d.AddString("STNOM", &XStyle::m_strName, 256);
    d.AddString("STPOLICE", &XStyle::m_strPolice, 256);
    d.AddString("STGRANDEPOLICE", &XStyle::m_strGrandePolice, 256);
    d.AddDouble("STHAUTEUR", &XStyle::m_dHauteur);
    d.AddDouble("STANGLE", &XStyle::m_dAngle);
    d.AddDouble("STEPAISSEUR", &XStyle::m_dEpaisseur);
    d.AddDouble("STINCLINAISON", &XStyle::m_dInclinaison);
}

void BuildTypeLigne(XDico& d, XLineType* lt) {
    d.AddCategory("TYPELGN", lt);
    d.AddString("TLNOM", &XLineType::m_strName, 256);
    d.AddString("TLTYPELIGNE", &XLineType::m_strDescription, 256);
    d.AddShort("TLALIGNEMENT", AsShort(&XLineType::m_bScaledToFit));
}

void BuildResultat(XDico& d, XResultRecord* r) {
    using R = XResultRecord;
    d.AddCategory("RESULTAT", r);
    d.AddString("LIGNE", &R::m_strLigne, 256);
    d.AddString("SOMMET", &R::m_strSommet, 256);
    d.AddDouble("X", &R::m_dX);
    d.AddDouble("Y", &R::m_dY);
    d.AddDouble("Z", &R::m_dZ);
    d.AddDouble("XCENTRE", &R::m_dXCentre);
    d.AddDouble("YCENTRE", &R::m_dYCentre);
    d.AddDouble("RAYON", &R::m_dRayon);
    d.AddDouble("GISEMENT", &R::m_dGisement);
    d.AddDouble("DISTANCE", &R::m_dDistance);
}

void BuildMaille(XDico& d, XMailleRecord* m) {
    using M = XMailleRecord;
    d.AddCategory("MAILLE", m);
    const std::pair<const char*, double M::*> fields[] = {{"XA", &M::m_dXA},
                                                          {"YA", &M::m_dYA},
                                                          {"ZA", &M::m_dZA},
                                                          {"XB", &M::m_dXB},
                                                          {"YB", &M::m_dYB},
                                                          {"ZB", &M::m_dZB},
                                                          {"XC", &M::m_dXC},
                                                          {"YC", &M::m_dYC},
                                                          {"ZC", &M::m_dZC},
                                                          {"SURFDEB", &M::m_dSurfDeb},
                                                          {"SURFREM", &M::m_dSurfRem},
                                                          {"SURFHDEB", &M::m_dSurfHDeb},
                                                          {"SURFHREM", &M::m_dSurfHRem},
                                                          {"VOLDEB", &M::m_dVolDeb},
                                                          {"VOLFREM", &M::m_dVolRem}};
    for (const auto& [name, member] : fields)
        d.AddDouble(name, member);
}

void BuildSatellite(XDico& d, CSatellite* s) {
    using S = CSatellite;
    d.AddCategory("SATELLITE", s);
    // The record's activity word is not bound.
    const std::pair<const char*, std::int32_t S::*> fields[] = {
        {"PRN", &S::m_nPRN},        {"AZ", &S::m_nAzimut},   {"CA", &S::m_nSNR},
        {"CAL1", &S::m_nSNR1},      {"CAL2", &S::m_nSNR2},   {"ELEV", &S::m_nElevation},
        {"STATUS", &S::m_bUtilise}, {"TYPE", &S::m_nSysteme}};
    for (const auto& [name, member] : fields)
        d.AddLong(name, member);
}

void BuildGpsParam(XDico& d, CGPSParam* p) {
    RegisterGpsParamVariables(d, p);
}

// The node record: one row per field, described by the string table.
void BindCodeVertexRecord(XDico& d, CCodeVertex* v) {
    using N = CCodeVertex;
    d.AddCategory("CVERTEX", v);
    auto text = [](std::uint32_t id) { return GetString(id).c_str(); };
    auto distance = [](double CCodeVertex::Distances::*member) {
        return XDicoRef<double>::Of<N>([member](N& n) { return &(n.m_distances.*member); });
    };
    Describe(d.AddLong("LIAISON", &N::m_nLiaison), text(26390));
    Describe(d.AddLong("NBPARAM", &N::m_nNbParam), text(26391));
    const char* const params[] = {"PARAMA", "PARAMB", "PARAMC", "PARAMD", "PARAME", "PARAMF"};
    for (int i = 0; i < 6; ++i)
        Describe(d.AddLong(params[i], XDicoRef<std::int32_t>::Of<N>([i](N& n) { return &n.m_nParam[i]; })),
                 text(26392 + i));
    Describe(d.AddDouble("XVERTEX", &N::m_dX), text(26398), 2);
    Describe(d.AddDouble("YVERTEX", &N::m_dY), text(26399), 2);
    Describe(d.AddDouble("ZVERTEX", &N::m_dZ), text(26400), 2);
    Describe(d.AddString("COMMENTAIRE", &N::m_strCommentaire, 256), text(26401));
    Describe(d.AddDouble("EXCVISEE", distance(&N::Distances::excVisee)), text(26402), 2);
    Describe(d.AddDouble("AJOUTDIST", distance(&N::Distances::ajoutDist)), text(26403), 2);
    Describe(d.AddDouble("DELTAZ", distance(&N::Distances::deltaZ)), text(26404), 2);
    Describe(d.AddDouble("PROLONGEMENT", distance(&N::Distances::prolongement)), text(26405), 2);
    Describe(d.AddDouble("EXCLIGNE", distance(&N::Distances::excLigne)), text(26406), 2);
    Describe(d.AddDouble("SYMETRIE", distance(&N::Distances::symetrie)), text(26407), 2);
    Describe(d.AddDouble("PERPENDICULAIRE", distance(&N::Distances::perpendiculaire)), text(26408), 2);
    Describe(d.AddDouble("ANGLEXY", &N::m_dAngleXY), text(26409), 2);
    Describe(d.AddLong("NUMVERTEX", &N::m_nNumVertex), text(26410));
    Describe(d.AddDouble("PENTE", &N::m_dPente), text(26411), 2);
    Describe(d.AddDouble("LONGUEUR", &N::m_dLongueur), text(26412), 2);
    Describe(d.AddDouble("LONGUEURSP", &N::m_dLongueurSP), text(26413), 2);
    Describe(d.AddDouble("ECHELLEX", &N::m_dEchelleX), text(26414), 2);
    Describe(d.AddDouble("ECHELLEY", &N::m_dEchelleY), text(26415), 2);
    Describe(d.AddDouble("ECHELLEZ", &N::m_dEchelleZ), text(26416), 2);
    Describe(d.AddLongWide("NONNIVELE", &N::m_nNonNivele), text(26417));
    Describe(d.AddDouble("DEPLACEMENTX", &N::m_dDeplacementX), text(26418), 2);
    Describe(d.AddDouble("DEPLACEMENTY", &N::m_dDeplacementY), text(26419), 2);
    Describe(d.AddDouble("DEPLACEMENTZ", &N::m_dDeplacementZ), text(26420), 2);
    Describe(d.AddDouble("DEPLACEMENTROTATION", &N::m_dDeplacementRotation), text(26421), 2);
}

// The measures of an object, as the selection criteria add them up.
void BindCritere(XDico& d, XEntityMesures* m) {
    using M = XEntityMesures;
    d.AddCategory("CRITERE", m);
    auto sum = [](M::Sum which) {
        return XDicoRef<double>::Of<M>([which](M& o) { return &o.m_sums[which]; });
    };
    Describe(d.AddDouble("LONGUEUR", sum(M::kLongueur)), "longueur totale horizontale de l'alignement", 2);
    Describe(d.AddDouble("LONGUEURSP", sum(M::kLongueurSp)),
             "longueur totale suivant la pente de l'alignement", 2);
    Describe(d.AddDouble("LONGDROITE", sum(M::kLongDroite)), "longueur droite de l'alignement", 2);
    Describe(d.AddDouble("LONGCOURBE", sum(M::kLongCourbe)), "longueur en courbe de l'alignement", 2);
    Describe(d.AddDouble("SURFACE", sum(M::kSurface)), "Surface du MNT ou alignement fermé", 2);
    Describe(d.AddDouble("SURFACETN", sum(M::kSurfaceTn)), "surface suivant la pente du MNT", 2);
    Describe(d.AddDouble("NOMBRE", sum(M::kNombre)),
             "nombre de symboles inclus dans l'objet ou nombre de points", 2);
    Describe(d.AddDouble("PENTE", sum(M::kPente)), "pente globale de l'alignement", 2);
    Describe(d.AddDouble("ZMIN", &M::m_zMin), "Altimétrie minimale des points de l'alignement", 2);
    Describe(d.AddDouble("ZMAX", &M::m_zMax), "Altimétrie maximale des points de l'alignement", 2);
}

// One field description of a GIS table, as the field grid shows it.
void BuildShape(XDico& d, CShapeAttributeDesc* a) {
    using A = CShapeAttributeDesc;
    d.AddCategory("SHAPE", a);
    d.AddString("SHP_NOM", &A::m_strName, 256);
    d.AddLong("SHP_TYPE", &A::m_nFieldType);
    d.AddString("SHP_DEFAUT", &A::m_strDefault, 256);
    d.AddLong("SHP_TAILLE", &A::m_nWidth);
    d.AddLong("SHP_DECIMAL", &A::m_nDecimals);
    d.AddString("SHP_DESCRIPTION", &A::m_strDescription, 256);
    d.AddLongBit("SHP_EDITABLE", &A::m_nEditable, 0);
}

} // namespace

std::string AnsiUpper(std::string_view utf8) {
    std::string bytes = platform::text::ToCp1252(utf8);
    for (char& ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 0x20);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c = static_cast<unsigned char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            c = static_cast<unsigned char>(c - 0x10);
        else if (c == 0xFF)
            c = 0x9F;
        ch = static_cast<char>(c);
    }
    return platform::text::FromCp1252(bytes);
}

void BuildDataDictionary() {
    XDico dico;
    // The samples only locate members; the categories outlive them unbound.
    CHeader header;
    BuildDossier(dico, &header);
    CVisee visee;
    BuildVisee(dico, &visee);
    CStationVavo station;
    BuildStation(dico, &station);
    CCalculVavo calcul;
    BuildCalcul(dico, &calcul);
    CCode code(static_cast<XCodeDocument*>(nullptr));
    BuildCode(dico, &code);
    CDeport deport;
    BuildDeport(dico, &deport);
    XLayer layer(nullptr);
    BuildCalque(dico, &layer);
    XStyle style("");
    BuildStyle(dico, &style);
    XLineType lineType("");
    BuildTypeLigne(dico, &lineType);
    XEntityRecord entity;
    entity.Register(dico);
    XDMPC::GetDictionaryInstance().RegisterDMPCVariables(dico);
    XLine line;
    XLine::RegisterRecord(dico, &line);
    XPoint point;
    XPoint::RegisterRecord(dico, &point);
    XInsert symbol;
    XInsert::BindSymboleRecord(dico, &symbol);
    XText text;
    XText::RegisterRecord(dico, &text);
    XAttrib attribute;
    XAttrib::RegisterRecord(dico, &attribute);
    XArc arc;
    XArc::RegisterRecord(dico, &arc);
    XCircle circle;
    XCircle::RegisterRecord(dico, &circle);
    XSolid solid;
    XSolid::RegisterRecord(dico, &solid);
    XResultRecord result;
    BuildResultat(dico, &result);
    XMailleRecord maille;
    BuildMaille(dico, &maille);
    CSatellite satellite;
    BuildSatellite(dico, &satellite);
    CGeneratriceProfil generatrix;
    CGeneratriceProfil::RegisterRecord(dico, &generatrix);
    CGPSParam gps;
    BuildGpsParam(dico, &gps);
    CCodeVertex vertex;
    BindCodeVertexRecord(dico, &vertex);
    XEntityMesures measures;
    BindCritere(dico, &measures);
    CShapeAttributeDesc shapeField;
    BuildShape(dico, &shapeField);
    CArticle quoteLine;
    CArticle::RegisterRecord(dico, &quoteLine);
    CPiece quote;
    CPiece::RegisterRecord(dico, &quote);
    CTantieme shares;
    CTantieme::BindRecord(dico, &shares);
    CElement sharesRow;
    CElement::BindRecord(dico, &sharesRow);
    CCahierDesCharges book;
    CCahierDesCharges::RegisterRecord(dico, &book);
    CRegle rule;
    CRegle::RegisterRecord(dico, &rule);
    XMultimedia multimedia;
    XMultimedia::BindMultimediaRecord(dico, &multimedia);
    for (const char* name :
         {"DOSSIER",  "VISEE",   "STATION", "CALCUL",     "CODE",     "DEPORT",  "CALQUE",
          "STYLE",    "TYPELGN", "ENTITE",  "LINE",       "POINT",    "SYMBOLE", "TEXTE",
          "ATTRIBUT", "ARC",     "CERCLE",  "SOLIDE",     "RESULTAT", "MAILLE",  "SATELLITE",
          "GPSPARAM", "CVERTEX", "CRITERE", "GENERATRICE", "SHAPE",
          "MULTIMEDIA", "LIGNE",   "PIECE",    "CAHIERDESCHARGES", "REGLE",
          "COPROPRIETE", "TANTIEME"})
        if (XDicoCategory* category = XDico::FindCategory(name)) {
            category->m_pInstance = nullptr;
            category->m_instanceType = typeid(void);
        }
}
