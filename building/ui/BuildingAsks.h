// What the quantities' and sketches' windows ask through the program: the
// names a criterion's pickers offer, and the network a constraint moves to.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CKestDoc;
class QWidget;

// The names a criterion's pickers offer, installed by the windows above the
// document: the codification's layers, the drawing's line types, and the
// block lookup (which answers a name, empty on Cancel).
struct XCriterionNamePickers {
    std::function<std::vector<std::string>()> layers;
    std::function<std::vector<std::string>()> lineTypes;
    std::function<std::string(QWidget* parent)> block;
};
XCriterionNamePickers& CriterionNamePickers();

// The document asks the network choice for the network a constraint moves
// to: the chosen one, none when cancelled.
void InstallReseauChoiceDialog(CKestDoc& doc, QWidget* parent);
