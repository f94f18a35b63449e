// The "Exporter carnet" commands beside the SDR ones (raw and KESTFIELD
// numbered words, numbered-word coordinates, "N° X Y Z", VALMIRO, Fennock
// and the text assistant), and the Fennock, VALMIRO and text imports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CKestDoc;
class QWidget;

// The command ids these run, in the order of the ribbon.
bool IsFieldBookExchangeCommand(std::uint32_t commandId);

// Asks the file to write (tests stand in for the file dialog); none when
// the user cancelled.
using XAskExportPath = std::function<std::optional<std::string>()>;

// Runs the command: the selection dialog first where the command takes a
// selection, then the file, then the writer (or, for an import, the file
// then the reader). 0 when cancelled or nothing was written or read.
int RunFieldBookExchange(CKestDoc& doc, std::uint32_t commandId, QWidget* parent,
                         const XAskExportPath& askPath = {});

// "Charger fichier >>" of the point stake-out: the import assistant, then a
// new stake-out list (named after the file, made unique and current) filled
// with the file's points. 0 when cancelled or the file cannot be read.
int ImportStakeOutList(CKestDoc& doc, QWidget* parent);
