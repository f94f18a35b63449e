// The windows the sensor link opens, installed by its window layer. Each
// runs modally on the interface thread while the link thread waits; a
// missing one behaves as its Cancel (the connection, without a window, only
// waits for its completion).
#pragma once

#include <functional>
#include <string>

class CConnectSession;
class CKestDoc;
class CRecepThreadInfo;
class CTrimbleSensor;

struct XTrimbleDialogs {
    // "Connexion": shown until the session closes; its Cancel calls
    // session.Cancel().
    std::function<void(CConnectSession& session)> connect;
    // "correction sur la distance (ppm)": true on OK with the correction.
    std::function<bool(double temperature, double pressure, double carrierWaveLength, double refractiveIndex,
                       double& ppm)>
        ppm;
    // "Choix de la cible" (command 165) on the sensor's link.
    std::function<void(CTrimbleSensor& sensor)> chooseTarget;
    // "Recherche" (command 104): a prism search on the sensor's link.
    std::function<void(CTrimbleSensor& sensor)> search;
    // "Nivelle" (command 260): the station's tilt and its compensator.
    std::function<void(CTrimbleSensor& sensor)> level;
    // "Configuration Mobile" (command 313, and the RTK start of a link
    // with a base set-up): the GNSS receiver as a radio rover.
    std::function<void(CTrimbleSensor& sensor)> radioRover;
    // "Gestionnaire de fichiers" (command 312): the GNSS receiver's files.
    std::function<void(CTrimbleSensor& sensor)> receiverFiles;
    // "Coordonnées de la Base" (command 301): the GNSS receiver as a radio
    // base over a known point, filed as a station.
    std::function<void(CTrimbleSensor& sensor)> radioBase;
    // "Joystick" (command 124): the station turned by hand, then the prism
    // search when its search button closed it.
    std::function<void(CTrimbleSensor& sensor)> joystick;
    // "Enregistrer position" (command 304): the GNSS receiver logs for
    // post-processing.
    std::function<void(CTrimbleSensor& sensor)> dataLogging;
    // "Vision" (command 126): the station's cameras, aiming in the image and
    // the area scans.
    std::function<void(CTrimbleSensor& sensor)> vision;
    // "Angle horizontal Appareil": true on OK with the value.
    std::function<bool(CKestDoc& doc, double& value)> setAz;
    // "Plage de recherche" (command 105): the stored search window, edited
    // in place; nothing is sent to the instrument.
    std::function<void()> searchWindow;
    // The generic numeric entry: true on OK with the value.
    std::function<bool(const std::string& prompt, double& value)> askNumber;
};

XTrimbleDialogs& TrimbleDialogs();
