// "Assistant Construction Format": the wizard that builds the definition of a
// new display format from choices (digits, decimals, thousands, colours,
// sign, currency; the parts of a date and of a time) or copies the
// definition of a stored one.
//
// The choices are plain members bound to the pages' controls; the building
// rules are a function of the choices alone, so that they are tested without
// a window.
#pragma once

#include "grids/ui/GAssistant.h"

#include <cstdint>
#include <string>
#include <vector>

// The choices of the five pages, with the assistant's initial values. A
// check box is bit 0 of its integer; a pair of boxes on one integer, one of
// them inverted, is a choice of two.
struct XFormatChoices {
    std::string name;            // 100
    std::int32_t number = 0;     // 99
    std::int32_t date = 0;       // 102
    std::int32_t time = 0;       // 103
    std::int32_t copy = 1;       // 104, the model chosen in 105
    std::string model;           // 105
    std::int32_t bySign = 0;     // 107 (106 inverted)
    std::int32_t colour = 0;     // 108, colour-word index, 0 adds no colour
    std::int32_t positive = 0;   // 109
    std::int32_t negative = 1;   // 110
    std::int32_t zero = 2;       // 111
    std::int32_t zeroHidden = 0; // 112
    std::int32_t brackets = 0;   // 114 (113 inverted)
    std::int32_t currencyBefore = 0, currencyAfter = 0, currencyNone = 1; // 115, 116, 117
    std::int32_t numberLeft = 0;                                          // 118 (119 inverted)
    std::int32_t minIntegers = 1;                                         // 120
    std::int32_t minDecimals = 0;                                         // 121
    std::int32_t maxDecimals = 9;                                         // 122
    std::int32_t divisions = 0;                                           // 123
    std::int32_t thousands = 1;                                           // 124
    std::int32_t percent = 0;                                             // 125
    std::int32_t dateColour = 0;                                          // 130
    std::int32_t weekday = 0;                                             // 126: none, short, full
    std::int32_t day = 2;                                                 // 127: none, shown, two digits
    std::int32_t month = 2;        // 128: none, figures, two figures, short name, full name
    std::int32_t year = 1;         // 129: none, two digits, four digits
    std::int32_t rightAligned = 0; // 50000 and 39 (49999 and 38 inverted)
    std::int32_t timeColour = 0;   // 137
    std::int32_t days = 0;         // 50001
    std::int32_t hours = 2, minutes = 2, seconds = 2; // 134, 135, 136: none, shown, two digits
};

// The parts of a definition as the choices build them; each is empty when
// its kind is not chosen.
std::string BuildNumberDefinition(const XFormatChoices& c);
std::string BuildDateDefinition(const XFormatChoices& c);
std::string BuildTimeDefinition(const XFormatChoices& c);

class XAssistantFormat : public GAssistant {
public:
    static constexpr unsigned kTemplate = 5126, kFirstGroup = 5121;
    static constexpr int kPageName = 0, kPageSign = 1, kPageDigits = 2, kPageDate = 3, kPageTime = 4;

    // The name and definition are filled on OK.
    XAssistantFormat(std::string& name, std::string& definition, QWidget* parent = nullptr);

    void OnFieldChange(unsigned controlId, unsigned extra) override;
    int GetNextPage(int page) override;
    int GetPreviousPage(int page) override;
    bool ShowPage(int page) override;

    XFormatChoices m_choices;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The first failed check's page after its message, -1 when all pass.
    int CheckChoices();
    // The definition handed back, with its messages.
    std::string FinishDefinition();
    void EnableChoices();

    std::string& m_strNameOut;
    std::string& m_strDefinitionOut;
    std::vector<std::string> m_models;
    std::vector<std::string> m_colourWords;
    std::vector<const char*> m_colourTexts;
};

// Runs the assistant modally; true with name and definition on OK.
bool RunAssistantFormat(QWidget* parent, std::string& name, std::string& definition);
