// The symbol an intermediate point of a floor-plan link carries (dialog
// 405): its code, length and depth, and its offsets along and across the
// link, typed, keyed on the keypad or read from the distance meter.
#pragma once

#include "instruments/CDistoNotify.h"
#include "ui/GDialog.h"

#include <array>
#include <memory>
#include <string>

class CKestDoc;
class QLineEdit;
class XSymboleAssocie;

// The size a symbol code draws its block at: its first block offset's
// width (X scale) and depth (Y scale), and the block's name.
struct XSymbolSize {
    double width = 0, depth = 0;
    std::string block;
};
// False when the document has no such code or the code no block offset.
bool FindSymbolSize(const CKestDoc& doc, const std::string& code, XSymbolSize& size);

class CDialogContrainteSymboleAssocie : public GDialog {
public:
    static constexpr unsigned kTemplateId = 405;
    enum Control : int {
        kSymbole = 2452,
        kLongueur = 2523,
        kProfondeur = 2524,
        kProlongement = 3402,
        kExcentrement = 3483,
        kPlusMinus = 2111,
        kPoint = 1142,
        kBackspace = 2156,
        kSup = 1315,
    };
    // The keypad's fields, in the order of its current-field numbers.
    static constexpr std::array<int, 4> kFields = {kLongueur, kProfondeur, kProlongement, kExcentrement};

    // doc: the document whose codification gives the codes and which the
    // symbol joins; its distance-meter link is redirected while open.
    CDialogContrainteSymboleAssocie(XSymboleAssocie& symbol, CKestDoc* doc, QWidget* parent = nullptr);
    ~CDialogContrainteSymboleAssocie() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A reading of the meter: key 2 to the depth, key 6 to the length, any
    // other to the focused numeric field.
    void TakeReading(const XDistoReading& reading);
    int CurrentField() const { return m_nField; }

    // The texts as the dialog opens them.
    std::string m_strLongueur, m_strProfondeur, m_strProlongement, m_strExcentrement, m_strCode;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Field(int index) const;
    void TypeKey(char key);
    void OnSymbolChosen();
    void OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void StopReadings();

    XSymboleAssocie& m_symbol;
    CKestDoc* m_pDoc;
    int m_nField = 2;
    // Each field's selection as it lost the focus to a key.
    std::array<std::pair<int, int>, 4> m_selection{};
    std::unique_ptr<CDistoNotify> m_pDisto;
    platform::WindowHandle m_hWindow = 0;
};
