// Driver scripts: small programs of steps, read from a file of the driver
// folder, that send commands and test variables on a link and branch on the
// outcome (a message, a yes/no question, a jump to a labelled step).
//
// The program only reads script files; they are made elsewhere. A run is
// bounded: a script that loops is stopped after kMaxSteps steps.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CRecepThreadInfo;
class XDico;

class CDrvCmd : public platform::Serializable {
    KST_DECLARE_SERIAL(CDrvCmd)
public:
    void Serialize(platform::Archive& ar) override;

    std::uint16_t DRVTYPE = 0; // 0 send step, 1 test step
    std::string DRVLABEL;
    std::string DRVSENDCMD;
    std::uint32_t DRVWAITTIME = 0;
    std::string DRVEXPECTED;
    std::string DRVPOSITIVEACTION;
    std::string DRVNEGATIVEACTION;
    std::string DRVTIMEOUTACTION;
    std::string DRVDESCRIPTION;
    std::string DRVMESSAGE;
};

class CDrvScript {
public:
    static constexpr std::uint32_t kMaxSteps = 10000;

    // Reads the script file; the archive's error on a damaged file.
    void Load(const std::filesystem::path& file);
    // The form of a file, both ways (version 2 written).
    void Serialize(platform::Archive& ar);
    // Runs the steps on the link; true when the run ended after a
    // successful step and was not cancelled.
    bool Run(CRecepThreadInfo& link, XDico* dictionary);
    // Carries out one action of step i: the next step's index, negative to end.
    int DoAction(int i, const std::string& action);

    // The lines of a multi-line field (CR LF; a bare LF keeps what precedes it).
    static std::vector<std::string> Lines(const std::string& text);

    std::vector<std::unique_ptr<CDrvCmd>> m_steps;

private:
    int FindLabel(const std::string& label) const;
};

// Runs a script file on the link (the command engine's "SCRIPT" road): 1 on
// success, 0 otherwise; a damaged file shows its error and sends nothing.
int RunScriptFile(CRecepThreadInfo& link, const std::filesystem::path& file, XDico* dictionary);
