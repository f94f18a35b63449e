// The parameters of a code: how many are mandatory, whether an alignment
// asks them on every observation and keeps them from one to the next, and
// the names shown when they are asked for.
#pragma once

#include "ui/GDialog.h"

class CCode;

class CCodeParametreDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 364;
    enum Control : int { kNbParam = 3501, kEachObservation = 4605, kPersistent = 4764 };
    static constexpr int kNames[6] = {3644, 3474, 3554, 3204, 3566, 3205};

    CCodeParametreDialog(QWidget* parent, CCode* code);

protected:
    bool OnInitDialog() override;

private:
    CCode* m_pCode;
};
