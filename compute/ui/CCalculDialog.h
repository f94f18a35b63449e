// The base of the parameter dialogs of the computations: a template dialog
// over one computation of one document, with the option boxes bound to flag
// bits, its modal run (which tests answer themselves), and the list and box
// helpers every one of them uses.
//
// OpenCalculDialog runs the dialog of a computation's type on it.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CCalculVavo;
class CKestDoc;
class XDocFieldBook;
class CVisee;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CCalculDialog : public GModalDialog {
public:
    CCalculDialog(unsigned templateId, CKestDoc& doc, CCalculVavo* calcul, QWidget* parent = nullptr);

    CCalculVavo* GetCalcul() const { return m_pCalcul; }
    QListWidget* List(int id) const;
    QComboBox* Combo(int id) const;
    QCheckBox* Check(int id) const;
    QLineEdit* Edit(int id) const;

protected:
    // A check box follows a flag bit of the computation (shown at
    // initialisation, read back by ReadFlags).
    void BindFlag(int controlId, int bit);
    void ShowFlags();
    void ReadFlags();
    // "Calcul de l'altimétrie" (1074) cannot be switched on for a type whose
    // heights are still to come; a record that asks for them can still be
    // cleared of it.
    void ShowHeightOption(int type);
    char Sep() const;
    // The texts of a list's lines, or of its selected lines in list order.
    static std::vector<std::string> Lines(const QListWidget* list, bool selectedOnly);
    static void SelectText(QListWidget* list, const std::string& text);
    static std::string Text(const QListWidget* list, int row);
    void Tell(const std::string& text, unsigned style);
    // The stations of the formula into a list, and the list back into the
    // formula, parsed again so that the working items follow the list.
    void ListFormulaStations(int listId);
    void WriteStationList(int listId);
    // "Connaissances ....": the known values of the selected sight's
    // observation (sights: the observations the list shows).
    void OnConnaissances(int sightList, const std::vector<CVisee*>& sights);

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    CCalculVavo* m_pCalcul;
    bool m_bFilling = false; // lists filled by the program send no handling back

private:
    std::vector<std::pair<int, int>> m_flags;
};

// Opens the dialog of the computation's type on it (the generic formula
// dialog for types without one of their own); its result (OK 1, Cancel 2).
int OpenCalculDialog(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent);
