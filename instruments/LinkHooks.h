// The two roads of a link that lead to layers built on top of this one: the
// reception of observations (the driver object's ReceiveObservation) and the
// driver scripts. The program installs each; until it does, a link posts its
// received message so that the view reads the text itself (as for devices
// it decodes itself), and a script is refused with a logged reason.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class CRecepThreadInfo;
class XDico;

// True when an observation was handed to the view.
using ObservationReceiver = std::function<bool(CRecepThreadInfo& link)>;
void SetObservationReceiver(ObservationReceiver receiver);
const ObservationReceiver& GetObservationReceiver();

// Runs the script file on the link; its result (the low byte is returned).
using DriverScriptRunner =
    std::function<int(CRecepThreadInfo& link, const std::filesystem::path& file, XDico* dictionary)>;
void SetDriverScriptRunner(DriverScriptRunner runner);

// A "SCRIPT name" template: the name must be a bare file of the driver
// folder (a driver file never reaches another folder); a missing file shows
// "Le fichier %s n'est pas présent sur le disque". 0 when nothing ran.
int RunDriverScript(CRecepThreadInfo& link, const std::string& templ, XDico* dictionary);
