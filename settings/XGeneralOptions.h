// The general options of the program: about two hundred switches, sizes,
// colours, thresholds and texts that every part of the program reads, and
// the values of the angle, codification and detection sections beside them.
//
// A plain record with the construction values of each field, so that the
// application object can take it over as it stands. ReadKeyOptions loads the
// whole general options section from the settings tree and WriteKeyOptions
// stores it back; both walk the tables of keys of each group (drawing,
// display, and any group added later), so a group is one table.
#pragma once

#include <cstdint>
#include <string>

struct XGeneralOptions {
    // Drawing: ".\Initialisation\Dessin\".
    std::int16_t m_wTailleAccrochage = 6;
    std::int16_t m_bAccrochageActif = 1;
    std::int16_t m_bAfficherCodeOuvert = 1;
    std::int16_t m_wAfficherLiaisonCode = 2;
    std::string m_strAutocadClipboard = "AutoCAD.r19";
    std::int16_t m_bAutoLoadGeocodif = 1;
    std::int16_t m_bAutoOrientation = 1;
    std::int32_t m_nBackupFdpTimer = 0;
    std::int16_t m_bBeepOnMessage = 0;
    std::int16_t m_bBeepOnTransition = 1;
    std::int16_t m_bClicDroitLogiciel = 0;
    std::int16_t m_bCompensationPolygonale = 1;
    std::int16_t m_bConnexionAuto = 0;
    std::int16_t m_bIgnorerProfondeurNulle = 1;
    std::int16_t m_bDialogueOuverture = 1;
    std::int16_t m_bEnregistrement = 1;
    std::int16_t m_wFrequenceEnregistrement = 1;
    std::int16_t m_bGenererStationSansCode = 1;
    std::int16_t m_wGrossissementLiaisonCode = 0;
    std::int16_t m_bImplantationAutoZoom = 1;
    // The pictures of a drawing decoded at most: megapixels for one, and
    // megabytes (MiB) for all together; past them a picture is a frame.
    std::int32_t m_nImageMegapixelsMax = 256;
    std::int32_t m_nImagesMoMax = 1024;
    std::int16_t m_bInterpretGeocodif = 1;
    std::int16_t m_wMinHeightLiaisonCode = 50;
    std::int16_t m_wMinLenForLeader = 6;
    std::int16_t m_bPointDeVueAppareil = 0;
    std::int16_t m_bPreSaisieCode = 0;
    std::int16_t m_bQuickToolbarActive = 0;
    std::int16_t m_bRechercheModeVision = 1;
    std::int16_t m_bRegenOnOptionChanged = 1;
    std::int16_t m_bRemplissageTtf = 1;
    double m_dSeuilRegenerationDessin = 0.03;
    std::int16_t m_wTempsAffichageInfo = 6;
    std::int16_t m_bPointSeparateurDecimal = 1;
    std::int16_t m_bValidationDonneesGPS = 1;
    std::int16_t m_bZoomFlash = 1;
    // Object palette.
    std::int16_t m_bPaletteListe = 1;
    std::int16_t m_wPaletteTailleIcone = 48;
    std::int16_t m_bPaletteAvecTexte = 0;
    std::int16_t m_bPaletteInfoBulles = 1;
    std::int16_t m_wPaletteCurMacroList = 0;
    // Measure display; the three item words hold one bit per item shown.
    std::int16_t m_bAfficheurActif = 1;
    std::int32_t m_nAfficheurGPS = 7;
    std::int32_t m_nAfficheurStation = 24;
    std::int32_t m_nAfficheurCoordonnees = 12;
    double m_dAfficheurDistAlert = 0.0;
    std::int16_t m_bDrawPolygonalDiagram = 1;
    // GNSS measurement filter; the first three keep these values when missing.
    std::int16_t m_wFiltreGPSActif = 0;
    std::int16_t m_wFiltreGPSType = 1;
    std::int16_t m_wFiltreGPSFiltres = 0;
    double m_dFiltreGPSHpos = 0.05;
    double m_dFiltreGPSVpos = 0.05;
    double m_dFiltreGPSVdop = 2.0;
    double m_dFiltreGPSHdop = 1.4;
    double m_dFiltreGPSAge = 3.0;
    // Drawing import.
    std::int16_t m_bImportProxyInvisible = 1;
    std::int16_t m_bImportTransformerFace3d = 1;

    // Display: ".\Initialisation\Affichage\".
    std::int32_t m_nActiverVoix = 0;
    std::int16_t m_bAutoSaveBureau = 0;
    std::int16_t m_wBordsActifs = 0;
    std::int16_t m_bBrouillon = 0;
    std::int16_t m_wAffichageCouleur = 0;
    std::int16_t m_wCouleurVisee = 7;
    std::int16_t m_wCouleurViseeSelectionnee = 1;
    std::int16_t m_bEchelleGraphique = 1;
    std::int16_t m_bEnableMDITabbed = 1;
    std::int16_t m_wEpaisseur = 0;
    std::int16_t m_wFond = 0;
    double m_dMaxUpdateSize = 10.0;
    std::int16_t m_bRaccourcisZoom = 1;
    std::int16_t m_bShowCalqueOnPropriete = 0;
    std::int16_t m_bShowViseeHorsTolerance = 0;
    std::int32_t m_nTailleMiniLigne = 20;
    std::int16_t m_bVerouiller = 0;
    std::int16_t m_wZoomButtonSize = 48;
    // Colours, RGB with red in the low byte.
    std::uint32_t m_crConnaissance = 65280;
    std::uint32_t m_crConnaissanceXY = 16743680;
    std::uint32_t m_crConnaissanceZ = 32255;
    std::uint32_t m_crStationCalculee = 16776960;
    std::uint32_t m_crCouleurRFU = 10658559;
    std::uint32_t m_crRibbonContextColor = 0;
    // Cadastral modification document, colour indexes.
    std::int16_t m_wDmpcCouleurLimite = 10;
    std::int16_t m_wDmpcCouleurTexte = 200;
    // Window and input.
    std::int32_t m_nApparence = 32819;
    std::int16_t m_bDirect3d = 1;
    std::int16_t m_bTouchPad = 0;
    std::int16_t m_bMouseConfirm = 0;
    std::int16_t m_bSelectionDialog = 1;
    std::int16_t m_wTailleFenetreMessage = 16;
    std::int16_t m_wTailleAxes = 40;
    // Code operators: the value first offered for each operator letter.
    std::int32_t m_nOperateurD = 7;
    std::int32_t m_nOperateurG = 7;
    std::int32_t m_nOperateurA = 8;
    std::int32_t m_nOperateurX = 7;
    std::int32_t m_nOperateurS = 200;
    std::int32_t m_nOperateurL = 200;
    std::int32_t m_nOperateurR = 200;
    std::int32_t m_nOperateurP = 200;
    std::int32_t m_nSeuilValiditeSaisie = 1000;
    std::int16_t m_wOperatorSelectorRadius = 60;
    // Measure window: ".\MesureDialog\".
    std::int16_t m_wMesurePaneMode = 0;
    std::int16_t m_wMesureReduite = 0;
    std::int16_t m_wMesureVerticale = 1;
    std::int16_t m_wMesureInverse = 0;
    std::int16_t m_wMesureCorner = 3; // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    std::int16_t m_wMesureScale = 160;

    // Survey, computation, devices and files (ReadKeySurveyOptions).
    std::int16_t m_bMoyennage = 0;
    std::int16_t m_bMoyennageAuto = 0;
    std::int16_t m_bMoyennageDeclencheAuto = 0;
    std::int16_t m_wMoyennageNbPoints = 3;
    double m_dMoyennageEcartXY = 1.0;
    double m_dMoyennageEcartZ = 3.0;
    std::int16_t m_bTracageTemps = 1; // by time (1) rather than by distance
    std::int32_t m_nTracageEcartSecondes = 10;
    double m_dTracageEcartMetres = 1.0;
    std::int16_t m_wFiltreSat = 4;
    double m_dFiltreHDOP = 50.0;
    std::int16_t m_bValidationBulle = 1;
    std::int16_t m_bDeclenchementBulle = 0;
    std::int16_t m_bCorrectionBulle = 1;
    std::int16_t m_bCompasTablette = 0;
    double m_dFiltreEcartTypeAngulaire = 10.0;
    std::int32_t m_nGpsRegion = 1; // 0 France, 1 Nouvelle Caledonie, 2 Antilles Guyane, 3 Reunion, 4 Suisse
    std::int16_t m_bGpsDecimetrique = 0;
    double m_dPonderationGPS = 1.0;
    double m_dPonderationPtDouble = 0.1;
    std::int16_t m_bErreurCalculApproche = 0;
    std::int16_t m_bMoyennagePointDouble = 1;
    std::int16_t m_bCalculDoRegen = 1;
    std::int16_t m_bCalculPointDetail = 1;
    std::string m_szSeparateurFormule = "!"; // at most one character
    std::int32_t m_nTypePivot = 1;
    double m_dModificateurImplantation = 0.33;
    std::int16_t m_bVerifierCarnet = 1;
    std::int16_t m_bCodeDescriptionOnly = 0;
    std::int16_t m_bCodeTriParCategorie = 1;
    std::int16_t m_bCodeGrandsIcones = 1;
    std::int16_t m_bCodeCanMove = 1;
    std::int16_t m_bCodeSensLeve = 1;
    std::int16_t m_bCodeAlignementADroite = 1;
    std::int16_t m_bOperateurContextuel = 1;
    std::int16_t m_bThemesMultiples = 1;
    std::int16_t m_bSparPointAuSol = 1;
    std::int16_t m_wDetectionDelai = 0;
    std::int16_t m_bTsmAcquisitionCoordonneesGPS = 0;
    std::int16_t m_bTopconLiaisonRC2 = 0;
    std::int32_t m_nSlatevTempsValidite = 2000;
    std::string m_strMultimediaNomFichier;
    std::int16_t m_bMultimediaValidationNom = 0;
    double m_dMultimediaLargeur = 12.5;
    double m_dMultimediaEcartX = 2.5;
    double m_dMultimediaEcartY = 2.5;
    double m_dMultimediaDecalage = 1.2;
    std::string m_strColonneNumero = "NUMERO";
    std::string m_strColonneX = "X";
    std::string m_strColonneY = "Y";
    std::string m_strColonneZ = "Z";
    std::int32_t m_nFantoir = 0;
    std::int16_t m_bExportShapeCreateDir = 1;
    std::int16_t m_bExportShapeCreatePrj = 0;
    std::string m_szExtensionPlan = "dwg"; // each at most three characters
    std::string m_szExtensionRapport = "doc";
    std::string m_szExtensionAutre = "*";
    std::string m_strBackupChemin; // the program folder + "sauve/" when not set
    std::int32_t m_nBackupNbVisees = 10;
    std::int32_t m_nBackupNbFichiers = 2;
    std::int16_t m_bMiseAJour = 0;
    std::int16_t m_bConfigurationDGN = 0; // 0 DWG, 1 DGN
    std::int16_t m_bDgnRemplissage = 1;
    std::string m_strDgnSymbRsrc;
    std::string m_strDgnRsrc;

    // Angle, codification and detection sections (ReadKeyAngles and siblings).
    double m_dOrigineAngles = 1.5707963267948966; // 0 (north) or pi/2 (east)
    std::uint16_t m_wFlagsAngles = 10;            // XAngleFlags bits
    double m_dDistanceCorde = 0.03;
    std::string m_szCodeStation = "272"; // at most 59 characters
    std::string m_strCodeReference;
    std::string m_szCodeNomRue = "99"; // at most 59 characters
    std::string m_strCodePtImplante = "0";
    std::int16_t m_bInvalideHP0 = 0;
    std::int16_t m_bNumptLocal = 0;
    std::int16_t m_bCodifRepetitive = 1;
    std::int16_t m_bCodifIndexation = 1;
    std::int16_t m_bHpPersistante = 0;
    std::int16_t m_bDeltaZProfondeur = 0;
    std::int16_t m_bEchYEqEchX = 0;
    std::int16_t m_bLiaisonInverse = 0;
    std::int16_t m_bClipping = 1;
    std::int16_t m_bAutoCentrage = 1;
    std::int16_t m_bDetectionPositionAuto = 1;
    double m_dSparOffsetX = 0.1;
    double m_dSparOffsetY = 0.0;
    std::string m_strDetectionCodePoint;
    std::string m_strDetectionCodeAssocie;
    std::string m_strDetectionCodeAlignement;
    std::int16_t m_bAutoDetectionSt = 1;
    std::int16_t m_bDupliquerVisee = 0;
    std::int16_t m_bEteindreAppareil = 0;
    std::int16_t m_bTestInternetBeforeConnect = 1;
};

// Every value of the general options section: the stored value when there is
// one, else its default (fields without a default keep their value).
void ReadKeyOptions(XGeneralOptions& options);
// Writes every value of the section; a section written once reads back the
// same (reals to the precision of their format).
void WriteKeyOptions(const XGeneralOptions& options);
