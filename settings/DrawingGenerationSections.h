// The last choices of the commands that generate objects in the drawing: the
// cross profile, the coordinate table, the tint of a perimeter, the text
// tool, the area label, the RFU export and the partial regeneration of coded
// objects. Each command reads its section into its dialog and writes it back
// when the dialog is confirmed. Short texts (styles, layers, column titles)
// keep 19 characters; a value of 256 characters or more counts as missing.
#pragma once

#include <cstdint>
#include <string>

// Scales below 1 and lengths of 0 or less read as their defaults.
void ReadKeyProfilTravers(std::int32_t& scaleX, std::int32_t& scaleZ, double& lineHeight, double& width,
                          double& heightCartouche, double& heightDistance, double& heightAltitude,
                          std::string& styleCartouche, std::string& styleDistance, std::string& styleAltitude,
                          std::string& layer);
void WriteKeyProfilTravers(std::int32_t scaleX, std::int32_t scaleZ, double lineHeight, double width,
                           double heightCartouche, double heightDistance, double heightAltitude,
                           const std::string& styleCartouche, const std::string& styleDistance,
                           const std::string& styleAltitude, const std::string& layer);

// The four column titles take their defaults when stored empty; the header
// and footer titles are the caller's when missing.
void ReadKeyCoordonnees(double& largeur, double& hauteur, std::string& stNumero, std::string& stCoordonnees,
                        std::string& stTitres, std::string& numero, std::string& x, std::string& y,
                        std::string& z, std::string& plan, std::string& titreEntete, std::string& titrePied,
                        double& tailleNumpt, double& tailleCoord, double& tailleCol, double& tailleTEntete,
                        double& tailleTPied, std::int32_t& nbChiffre, std::int32_t& saisieDessin);
void WriteKeyCoordonnees(double largeur, double hauteur, const std::string& stNumero,
                         const std::string& stCoordonnees, const std::string& stTitres,
                         const std::string& numero, const std::string& x, const std::string& y,
                         const std::string& z, const std::string& plan, const std::string& titreEntete,
                         const std::string& titrePied, double tailleNumpt, double tailleCoord,
                         double tailleCol, double tailleTEntete, double tailleTPied, std::int32_t nbChiffre,
                         std::int32_t saisieDessin);

// Border width in paper millimetres (0 or less reads as 2.5) and the
// altitude given to the tint, below the other entities (any value).
void ReadKeyTeinte(std::string& layer, double& border, double& altitude);
void WriteKeyTeinte(const std::string& layer, double border, double altitude);

void ReadKeyTexte(std::string& style, double& size);
void WriteKeyTexte(const std::string& style, double size);

// Style and layer of the area label, its paper size in mm and the decimals
// of the area.
void ReadKeySurface(std::string& style, std::string& layer, double& size, std::int16_t& decimals);
void WriteKeySurface(const std::string& style, const std::string& layer, double size, std::int16_t decimals);

// Layer, colour index and width of the preview polylines, coordinate system
// of the exported vertices and the surveyor who made them.
void ReadKeyRFU(std::string& layer, std::int32_t& colour, double& width, std::string& projection,
                std::string& surveyor);
void WriteKeyRFU(const std::string& layer, std::int32_t colour, double width, const std::string& projection,
                 const std::string& surveyor);

// Whether only the last count observations are regenerated (1 or 0).
void ReadKeyRegeneration(std::int16_t& limited, std::int16_t& count);
void WriteKeyRegeneration(std::int16_t limited, std::int16_t count);
