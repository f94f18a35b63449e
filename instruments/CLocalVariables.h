// The local variables of a driver: values the user sets per instrument (a
// radio channel, a mode chosen from a list) that command templates insert
// with "$LVR$name$". A driver file declares each on a line of its own,
// "categorie;nom;description;format;valeur;valeurParDefaut", where the
// format is a display format or a list "[shown!value|shown!value!command]".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CLocalVariableValue {
public:
    std::string shown;
    std::string value;
    // Sent to the main instrument when the user picks this choice; empty for none.
    std::string command;
};

class CLocalVariables {
public:
    // The variable of a driver-file line (the text after "1000 "); nullopt
    // when the line breaks the form.
    static std::optional<CLocalVariables> Parse(std::string_view line);
    // The line that Parse reads back.
    std::string ToLine() const;

    void UpdateShownValue();
    void UpdateValue();

    std::string categorie;
    std::string nom;
    std::string description;
    std::string format; // empty for a list of choices
    std::vector<CLocalVariableValue> choices;
    std::string valeur;
    std::string shownValue;
    std::string valeurParDefaut;
};

using LocalVariableList = std::vector<std::unique_ptr<CLocalVariables>>;

// The first variable named exactly name, null when none.
CLocalVariables* FindLocalVariable(const LocalVariableList& variables, std::string_view name);

// Replaces each "$LVR$name$" by the variable's value. A name that no variable
// holds leaves text unchanged and gives that name in missing, and the result
// is false: such a command must not be sent half expanded. Text without a
// closing "$" after a marker keeps the rest as it is.
bool ExpandLocalVariableRefs(const LocalVariableList& variables, std::string& text, std::string* missing);
