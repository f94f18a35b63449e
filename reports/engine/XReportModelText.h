// The readable text form of a report model, from which the program's
// default models are built: one line per model setting, section or page
// object, positions in thousandths of an inch.
//
//   description "Carnet de terrain"
//   orientation portrait              (or paysage)
//   section 50 hauteur 250 [nouvellepage] [rupture "VISEE.CODE"] ["Visée"]
//   texte L T R B [taille N] [police "Arial"] [gras] [italique] [souligne]
//         [centre|droite] [couleur 0xBBGGRR] "Texte"
//   variable L T R B [taille N] [police ..] [gras] [format "..."] "<VISEE.POINT>"
//   ligne L T R B [epaisseur W] [couleur C]
//   rectangle L T R B [epaisseur W] [colonnes N] [lignes N] [fond C] [arrondi R]
//   cercle L T R B [epaisseur W] [fond C]
//
// "#" starts a comment; a text in quotes may hold \" and \\.
#pragma once

#include "reports/engine/XReportModel.h"

#include <string>

// False with the line and what is wrong in error.
bool CompileReportModel(const std::string& text, XReportModel& model, std::string& error);
