// The dialogs of the drawing format commands: the current line type, the
// line-weight settings and the multiline styles of the DWG database.
#pragma once

#include "document/XDrawingFormatHooks.h"
#include "document/XMultilineStyles.h"
#include "platform/drawing/ObjectId.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSlider;
class QTableWidget;

// The line types of the database, the current one selected.
class CLineTypeDialog : public QDialog {
public:
    CLineTypeDialog(platform::drawing::Database& db, platform::drawing::ObjectId current,
                    QWidget* parent = nullptr);
    platform::drawing::ObjectId Chosen() const;
    QListWidget* List() const { return m_list; }

private:
    std::vector<platform::drawing::ObjectId> m_ids;
    QListWidget* m_list = nullptr;
};

class CLwSettingsDlg : public QDialog {
public:
    explicit CLwSettingsDlg(const XLineweightSettings& settings, QWidget* parent = nullptr);
    XLineweightSettings Settings() const;
    // The weights offered, by layer, by block and the default first.
    static const std::vector<int>& Weights();

    QCheckBox* Display() const { return m_display; }
    QComboBox* Current() const { return m_current; }
    QComboBox* Default() const { return m_default; }
    QSlider* Scale() const { return m_scale; }

private:
    QCheckBox* m_display = nullptr;
    QComboBox* m_current = nullptr;
    QComboBox* m_default = nullptr;
    QSlider* m_scale = nullptr;
};

// Edits a copy of the styles; OK writes them back (an invalid set is
// refused with its reason and the dialog stays open).
class CMultiLineStyleDlg : public QDialog {
public:
    CMultiLineStyleDlg(platform::drawing::Database& db, QWidget* parent = nullptr);

    XMlineStyles& Styles() { return m_styles; }
    QListWidget* List() const { return m_list; }
    QTableWidget* ElementTable() const { return m_elements; }
    QLabel* Error() const { return m_error; }
    // The buttons' work, for the buttons and the tests.
    void SetCurrent();
    void AddStyle(const std::string& name);
    void RenameStyle(const std::string& name);
    void DeleteStyle();
    void AddElement();
    void DeleteElement();
    void accept() override;

private:
    void Fill();
    void ShowElements();
    void TakeElements();
    int Row() const;

    platform::drawing::Database& m_db;
    XMlineStyles m_styles;
    QListWidget* m_list = nullptr;
    QTableWidget* m_elements = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_error = nullptr;
    int m_shown = -1;
};
