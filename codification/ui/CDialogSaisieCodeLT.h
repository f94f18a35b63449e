// The short code dialog (11324): the point's name, the prism height and a
// free code text typed on a full on-screen keyboard, with a "2nd" key for
// the lower-case letters and the symbols. Used when the codes are not
// interpreted.
#pragma once

#include "ui/GDialog.h"

class CKestDoc;
class CStationVavo;
class CVisee;
class QLineEdit;

class CDialogSaisieCodeLT : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11324;
    static constexpr int kPoint = 2098, kHeight = 2100, kCode = 2815, kShift = 4874;

    CDialogSaisieCodeLT(CVisee* visee, CVisee* previous, CKestDoc* doc, CStationVavo* station,
                        QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QLineEdit* CodeField() const;
    bool Shifted() const { return m_bShift; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relabel();
    void Display();
    bool TypeKey(int id);
    void RecordCaret(const QLineEdit& code);

    CVisee* m_pVisee;
    CVisee* m_pPrevious;
    CKestDoc* m_pDoc;
    CStationVavo* m_pStation;
    bool m_bShift = false;
    // The code field's caret and selection when it last lost the focus.
    int m_nCaret = 0, m_nSelStart = 0, m_nSelEnd = 0;
    bool m_bRecorded = false;
};
