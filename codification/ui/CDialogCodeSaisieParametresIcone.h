// The sample of an alignment code's generated icon: the title written on
// it, the length of the sample alignment, and the parameter values the
// sample's first observation carries.
#pragma once

#include "ui/GDialog.h"

#include <array>
#include <string>

class CCode;

class CDialogCodeSaisieParametresIcone : public GDialog {
public:
    static constexpr unsigned kTemplateId = 15218;
    static constexpr int kTitle = 1413, kLength = 1103;
    static constexpr int kNames[6] = {3502, 3206, 3207, 3208, 3210, 3209};
    static constexpr int kValues[6] = {2221, 2222, 2223, 2224, 2225, 2226};
    // The shortest sample that makes an icon, in metres.
    static constexpr double kMinimumLength = 0.2;

    // The caller's length (1.0 when it opens) and title are bound to the
    // dialog; the values go into the code's parameters on OK.
    CDialogCodeSaisieParametresIcone(CCode* code, double* length, std::string* title,
                                     QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CCode* m_pCode;
    double* m_pLength;
    std::string* m_pTitle;
    std::array<std::string, 6> m_strValues;
};

// The code text of the sample's first observation: the name, ".1", then
// one ".value" per mandatory parameter, in order.
std::string IconSampleCodeText(const CCode& code);
