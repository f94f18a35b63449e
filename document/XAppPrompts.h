// The questions the domain folders put to the user through the application:
// numbers, texts, a file, a codification, and the beep of a refused request.
#pragma once

#include <string>

class XAppPrompts {
public:
    virtual ~XAppPrompts() = default;

    // A message box with the system's button and icon bits (16 error, 64
    // information, 36 question); returns the answer (1 OK, 6 Yes, 7 No).
    virtual int ShowMessage(const std::string& text, unsigned int type) = 0;
    // A number asked under a prompt, the value as the proposal; false on
    // Cancel.
    virtual bool AskNumber(const std::string& prompt, double& value) = 0;
    // The same for a whole number, asked without a parent window.
    virtual bool AskInteger(const std::string& prompt, int& value) = 0;
    // A text asked under a prompt, the text as the proposal; false on Cancel.
    virtual bool AskText(std::string& text, const std::string& prompt) = 0;
    // An open dialog for an existing file under a filter written
    // "description|patterns|...||", with the check box "Lié au fichier"
    // (starting as linked says, its final state written back); the chosen
    // path, or empty on Cancel.
    virtual std::string PromptFileNameLinked(const std::string& filter, bool& linked) = 0;
    // The codification chooser: the path chosen, empty for a cancel.
    virtual std::string ChooseCodification(const std::string& prompt, const std::string& folder) = 0;
    // The default beep of a refused request.
    virtual void Beep() = 0;
};
