// The field-book commands of the ribbon by their ids: the imports of the
// "Importer carnet" group, the SDR exports and the serial reception.
#pragma once

#include <cstdint>
#include <string>

class CKestDoc;
class QWidget;

// The import label of a command id ("Format LEICA..." for 6034); empty for
// an id that is no import.
std::string FieldBookImportLabel(std::uint32_t commandId);
// Runs the command on the document; false when the id is none of them (or
// no site is open), so that the caller routes it on.
bool RunFieldBookCommand(std::uint32_t commandId, CKestDoc* doc, QWidget* parent);
// Makes these commands the site's (document/XSiteCommands.h).
void RegisterFieldBookCommands();
