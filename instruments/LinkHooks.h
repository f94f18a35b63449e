// Roads of a link that other layers may take over: the reception of
// observations (by default the driver object's ReceiveObservation, when the
// link has a reception target; without one the link posts its received
// message so that the view reads the text itself), the driver scripts (by
// default the script engine of this layer) and the instrument-error decoder.
#pragma once

#include <filesystem>
#include <cstdint>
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

// The instrument-error decoder of the field-data layer: the code of an "E"
// item (0 for none) and, with textOut, its text. Until it is installed
// every item decodes as no error.
using InstrumentErrorDecoder = std::function<std::int32_t(const std::string& item, std::string* textOut)>;
void SetInstrumentErrorDecoder(InstrumentErrorDecoder decoder);
std::int32_t DecodeInstrumentError(const std::string& item, std::string* textOut);

// The thread procedure of the sensor-library links (family TRIMBLESDK),
// installed by the layer that drives that library; its result is the
// thread's. Without one such a link says that it cannot run and ends.
using SensorLinkRunner = std::function<std::uint32_t(CRecepThreadInfo& link)>;
void SetSensorLinkRunner(SensorLinkRunner runner);
const SensorLinkRunner& GetSensorLinkRunner();
