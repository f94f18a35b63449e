// The commands around locating buried networks: the automatic codes of the
// ribbon ("Code point", "Code ponctuel", "Code alignement"), the switch
// "détection activée", the delay before a measurement, and the choice of the
// alignment the next detections continue. The windows answer the choosers
// and the dialog through the hooks; what the commands decide is here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;
class CRecepThreadInfo;
class CVisee;
struct XGeneralOptions;

// The two switches of automatic codification, for the program's run.
struct XDetectionSwitches {
    bool automatic = false;       // on while one of the three codes is set
    bool detectionActive = false; // "détection activée"
};
XDetectionSwitches& DetectionSwitches();

// An open alignment as the choice lists it: its name (a code name, maybe
// followed by one capital letter) and its last point.
struct XOpenAlignment {
    std::string name;
    double last[3] = {0, 0, 0};
};

// The name "Nouveau" gives: the first candidate's code followed by the first
// letter from "B" to "Z" that no candidate carries; none when all are taken.
std::optional<std::string> NewAlignmentName(const std::string& code,
                                            const std::vector<XOpenAlignment>& candidates);

// The palette's choice of the alignment detections continue: the code set,
// the ribbon's "Code alignement" button relabelled and the choice told.
void SelectDetectionAlignment(XGeneralOptions& options, const std::string& code,
                              const std::function<void(int command, const std::string& text)>& setRibbonText);

class CDetectionCommands {
public:
    enum Kind { kCodePoint = 0, kCodePonctuel = 1, kCodeAlignement = 2 };
    enum Command {
        kCmdCodePoint = 34454,
        kCmdCodePonctuel = 34241,
        kCmdCodeAlignement = 34240,
        kCheckCodePoint = 34453,
        kCheckCodePonctuel = 34451,
        kCheckCodeAlignement = 34452,
        kCmdDelai = 34249,
        kCheckDetectionActive = 34280,
        kCmdDetection = 34220,
        kCmdPointDesigne = 34663,
    };

    CDetectionCommands(CKestDoc& doc, XGeneralOptions& options) : m_doc(doc), m_options(options) {}

    // The chooser of a code kind: the chosen name, or none when cancelled.
    std::function<std::optional<std::string>(Kind kind)> chooseCode;
    // The alignment dialog over the candidates: the new alignment code, or
    // none when closed without a choice.
    std::function<std::optional<std::string>(const std::vector<XOpenAlignment>& candidates)> alignmentDialog;
    // The open alignments of the site.
    std::function<std::vector<XOpenAlignment>()> openAlignments;
    // The delay dialog ("délai avant mesure en secondes"): false on Cancel.
    std::function<bool(int& seconds)> delayDialog;
    // A command posted to the view itself; the ribbon's text of an element.
    std::function<void(int command)> postCommand;
    std::function<void(int command, const std::string& text)> setRibbonText;
    // The detection link's dialog (settings "DETECTION"): false on Cancel.
    std::function<bool(CRecepThreadInfo& link)> linkDialog;
    // The ribbon's categories after the link started or stopped.
    std::function<void()> updateRibbon;
    // The observation the selection designates (one observation, or the
    // selected node of one coded object), none otherwise.
    std::function<CVisee*()> selectedObservation;
    // The point dialog: false on Cancel; and the observation at a place.
    std::function<bool(double point[3])> pointDialog;
    std::function<CVisee*(const double point[3])> observationAt;

    // True when the command is one of these.
    bool OnCommand(int command);
    bool IsChecked(int command) const;
    bool IsEnabled(int command) const;
    // The alignment choice: with atLeastTwo, asked only from two candidates.
    void ChoixAlignementDetection(bool atLeastTwo);
    // The text of a code button: "Code %s", or its plain label.
    std::string ButtonText(Kind kind) const;
    // "DETECTION": starts the detection link, or stops it once confirmed.
    void OnDetection();
    // "point désigné": designates the observation whose detection the next
    // one replaces, or clears it.
    void OnPointDesigne();
    // The designated observation, still in the site, handed over once: the
    // designation ends with it.
    CVisee* TakeObservationToReplace();
    CVisee* ObservationToReplace() const;

private:
    std::string& Code(Kind kind) const;
    void OnCodeButton(Kind kind);
    void OnCodeCheck(Kind kind);
    void OnDelai();
    void UpdateAutomatic() const;

    void ShowDesignation();

    CKestDoc& m_doc;
    XGeneralOptions& m_options;
    CVisee* m_pViseeARemplacer = nullptr;
};
