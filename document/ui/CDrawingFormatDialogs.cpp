/*
 * Builds three modal dialogs in code and wraps each in a function that reports whether the user
 * accepted. The line type and line-weight dialogs hold no result of their own: the wrapper reads
 * their widgets after exec and changes the caller's value on acceptance. The multiline dialog
 * works on a copy of the styles, and m_shown names the style whose elements are in the table.
 * Table edits reach that copy through TakeElements, which has to run before the table is refilled
 * or m_shown moves; accept then checks the copy and writes it to the database.
 */
#include "document/ui/CDrawingFormatDialogs.h"

#include "document/ui/DocumentAsks.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace platform::drawing;

namespace {

// QDialog::accept is virtual, so OK in the multiline dialog runs that class's own accept with its
// checks, although the connection names the base class.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Weights from 0 up are hundredths of a millimetre: 13 reads "0.13 mm".
QString WeightText(int weight) {
    switch (weight) {
    case -1: return QStringLiteral("DuCalque");
    case -2: return QStringLiteral("DuBloc");
    case -3: return QStringLiteral("Défaut");
    default: return QString::asprintf("%.2f mm", weight / 100.0);
    }
}

// A weight that is not offered falls back to the first entry: by layer in the current-weight box,
// 0.00 mm in the default one.
void SelectWeight(QComboBox* box, int weight) {
    const int at = box->findData(weight);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

CLineTypeDialog::CLineTypeDialog(Database& db, ObjectId current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Types de lignes"));
    m_list = new QListWidget(this);
    auto table = db.LinetypeTableId().Open<SymbolTable>(OpenMode::ForRead);
    // m_ids grows in step with the list rows, and Chosen relies on that match; sorting the list
    // would break it.
    for (ObjectId id : table->Records()) {
        auto record = id.Open<LinetypeTableRecord>(OpenMode::ForRead);
        auto* item = new QListWidgetItem(QString::fromStdString(record->Name()), m_list);
        item->setToolTip(QString::fromStdString(record->Comments()));
        m_ids.push_back(id);
        if (id == current) m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->count()) m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type de ligne courant :"), this));
    layout->addWidget(m_list);
    layout->addWidget(OkCancel(this));
}

// With no row selected the id is null, which ChooseLinetype treats as no choice.
ObjectId CLineTypeDialog::Chosen() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_ids.size()) ? m_ids[std::size_t(row)] : ObjectId();
}

const std::vector<int>& CLwSettingsDlg::Weights() {
    static const std::vector<int> weights = {-1, -2, -3, 0,  5,  9,  13, 15, 18, 20, 25, 30, 35, 40, 50,
                                             53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    return weights;
}

CLwSettingsDlg::CLwSettingsDlg(const XLineweightSettings& settings, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Épaisseur des lignes"));
    m_display = new QCheckBox(QStringLiteral("Afficher les épaisseurs de ligne"), this);
    m_display->setChecked(settings.display);
    m_current = new QComboBox(this);
    m_default = new QComboBox(this);
    for (int weight : Weights()) {
        m_current->addItem(WeightText(weight), weight);
        // The three negative entries name where a weight comes from, not a width, so they cannot
        // serve as the default.
        if (weight >= 0) m_default->addItem(WeightText(weight), weight);
    }
    SelectWeight(m_current, settings.current);
    SelectWeight(m_default, settings.defaultWeight);
    m_scale = new QSlider(Qt::Horizontal, this);
    // From 0.1 to 2.0 by 0.05.
    m_scale->setRange(0, 38);
    // Position p stands for 0.1 + 0.05 p, so 18 means a scale of 1.0.
    m_scale->setValue(std::clamp(settings.scalePosition, 0, 38));
    auto* form = new QFormLayout;
    form->addRow(m_display);
    form->addRow(QStringLiteral("Épaisseur courante :"), m_current);
    form->addRow(QStringLiteral("Épaisseur par défaut :"), m_default);
    form->addRow(QStringLiteral("Échelle d'affichage :"), m_scale);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

XLineweightSettings CLwSettingsDlg::Settings() const {
    XLineweightSettings out;
    out.display = m_display->isChecked();
    out.current = m_current->currentData().toInt();
    out.defaultWeight = m_default->currentData().toInt();
    out.scalePosition = m_scale->value();
    return out;
}

// Fill comes last because it uses the list, the table and the current-style label. m_shown is
// still -1 then, so the empty table is not taken for a style's elements.
CMultiLineStyleDlg::CMultiLineStyleDlg(Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_styles(XMlineStyles::Read(db)) {
    setWindowTitle(QStringLiteral("Styles de multilignes"));
    m_list = new QListWidget(this);
    m_current = new QLabel(this);
    m_error = new QLabel(this);
    m_elements = new QTableWidget(0, 3, this);
    m_elements->setHorizontalHeaderLabels(
        {QStringLiteral("Décalage"), QStringLiteral("Couleur"), QStringLiteral("Type de ligne")});
    m_elements->horizontalHeader()->setStretchLastSection(true);
    auto button = [this](const char* text, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* styleButtons = new QVBoxLayout;
    styleButtons->addWidget(button("Courant", [this] { SetCurrent(); }));
    styleButtons->addWidget(button("Nouveau...", [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, windowTitle(), QStringLiteral("Nom du style :"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (ok) AddStyle(name.trimmed().toStdString());
    }));
    styleButtons->addWidget(button("Renommer...", [this] {
        const int row = Row();
        if (row < 0) return;
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, windowTitle(), QStringLiteral("Nom du style :"), QLineEdit::Normal,
                                  QString::fromStdString(m_styles.rows[std::size_t(row)].name), &ok);
        if (ok) RenameStyle(name.trimmed().toStdString());
    }));
    styleButtons->addWidget(button("Supprimer", [this] { DeleteStyle(); }));
    styleButtons->addStretch();
    auto* elementButtons = new QHBoxLayout;
    elementButtons->addWidget(button("Ajouter un élément", [this] { AddElement(); }));
    elementButtons->addWidget(button("Supprimer l'élément", [this] { DeleteElement(); }));
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(styleButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_current);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Eléments :"), this));
    layout->addWidget(m_elements);
    layout->addLayout(elementButtons);
    layout->addWidget(m_error);
    layout->addWidget(OkCancel(this));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { ShowElements(); });
    Fill();
}

int CMultiLineStyleDlg::Row() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_styles.rows.size()) ? row : -1;
}

// Rebuilds the list from m_styles after any change to the rows. Pending table edits are saved
// first, while m_shown still matches the table; it is then reset so that ShowElements does not
// store the old table again. The selected row is kept where possible: with the last of three rows
// deleted, min(2, 1) selects row 1, and an empty list gives -1.
void CMultiLineStyleDlg::Fill() {
    TakeElements();
    const int keep = std::max(0, m_list->currentRow());
    m_shown = -1;
    {
        // Clearing the list and selecting a row would otherwise trigger ShowElements while the
        // list is half built; it is called once afterwards instead.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const XMlineStyleRow& row : m_styles.rows) m_list->addItem(QString::fromStdString(row.name));
        m_list->setCurrentRow(std::min(keep, m_list->count() - 1));
    }
    m_current->setText(QStringLiteral("Style courant : ") + QString::fromStdString(m_styles.current));
    ShowElements();
}

// Stores the table in the style at m_shown, not at Row(), because on a selection change the list
// has already moved on. Unusable cells get defaults instead of an error: an offset that is no
// number becomes 0, a colour outside 0 to 256 becomes 256 and an empty line type becomes BYLAYER.
// An offset typed as "1,5" reads as 1.5.
void CMultiLineStyleDlg::TakeElements() {
    if (m_shown < 0 || m_shown >= int(m_styles.rows.size())) return;
    std::vector<DbMlineStyle::Element> elements;
    for (int r = 0; r < m_elements->rowCount(); ++r) {
        DbMlineStyle::Element e;
        // A cell that was never given an item has a null pointer and reads as empty text.
        auto text = [this, r](int c) { return m_elements->item(r, c) ? m_elements->item(r, c)->text() : QString(); };
        bool ok = false;
        e.offset = text(0).replace(',', '.').toDouble(&ok);
        if (!ok) e.offset = 0;
        e.colour = text(1).toInt(&ok);
        if (!ok || e.colour < 0 || e.colour > 256) e.colour = 256;
        e.linetype = text(2).trimmed().isEmpty() ? std::string("BYLAYER") : text(2).trimmed().toStdString();
        elements.push_back(std::move(e));
    }
    // Elements are kept by falling offset, -0.5, 0.5, 0 becoming 0.5, 0, -0.5; equal offsets keep
    // their table order.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.offset > b.offset; });
    m_styles.rows[std::size_t(m_shown)].elements = std::move(elements);
}

// The outgoing style's edits must be saved before m_shown changes and the table is emptied, or
// they would be lost.
void CMultiLineStyleDlg::ShowElements() {
    TakeElements();
    m_shown = Row();
    m_elements->setRowCount(0);
    if (m_shown < 0) return;
    for (const DbMlineStyle::Element& e : m_styles.rows[std::size_t(m_shown)].elements) {
        const int r = m_elements->rowCount();
        m_elements->insertRow(r);
        m_elements->setItem(r, 0, new QTableWidgetItem(QString::number(e.offset, 'g', 12)));
        m_elements->setItem(r, 1, new QTableWidgetItem(QString::number(e.colour)));
        m_elements->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(e.linetype)));
    }
}

void CMultiLineStyleDlg::SetCurrent() {
    if (const int row = Row(); row >= 0) m_styles.current = m_styles.rows[std::size_t(row)].name;
    Fill();
}

void CMultiLineStyleDlg::AddStyle(const std::string& name) {
    if (name.empty()) return;
    for (const XMlineStyleRow& row : m_styles.rows)
        if (row.name == name) {
            m_error->setText(QStringLiteral("Ce style existe déjà."));
            return;
        }
    TakeElements();
    XMlineStyleRow row;
    row.name = name;
    m_styles.rows.push_back(row);
    // The edits are already saved, so the table is detached from its style before the selection is
    // dropped. Fill then selects the first row, and the last line moves to the new style, which is
    // at the end.
    m_shown = -1;
    m_list->setCurrentRow(-1);
    Fill();
    m_list->setCurrentRow(m_list->count() - 1);
}

void CMultiLineStyleDlg::RenameStyle(const std::string& name) {
    const int row = Row();
    if (row < 0 || name.empty()) return;
    for (int i = 0; i < int(m_styles.rows.size()); ++i)
        if (i != row && m_styles.rows[std::size_t(i)].name == name) {
            m_error->setText(QStringLiteral("Ce style existe déjà."));
            return;
        }
    XMlineStyleRow& style = m_styles.rows[std::size_t(row)];
    // The current style is held by name, so it has to follow the rename, and the comparison needs
    // the old name.
    if (m_styles.current == style.name) m_styles.current = name;
    style.name = name;
    Fill();
}

void CMultiLineStyleDlg::DeleteStyle() {
    const int row = Row();
    if (row < 0) return;
    // The current style stays: new multilines are drawn with it.
    if (m_styles.rows[std::size_t(row)].name == m_styles.current) {
        m_error->setText(QStringLiteral("Le style courant ne peut pas être supprimé."));
        return;
    }
    // Without this reset, Fill would save the deleted style's table into the row that slid into
    // its place: deleting B from A, B, C would give C the elements of B.
    m_shown = -1;
    m_styles.rows.erase(m_styles.rows.begin() + row);
    Fill();
}

// The new line exists in the table alone until the next TakeElements, which also sorts it by its
// offset.
void CMultiLineStyleDlg::AddElement() {
    if (Row() < 0) return;
    const int r = m_elements->rowCount();
    m_elements->insertRow(r);
    m_elements->setItem(r, 0, new QTableWidgetItem(QStringLiteral("0")));
    m_elements->setItem(r, 1, new QTableWidgetItem(QStringLiteral("256")));
    m_elements->setItem(r, 2, new QTableWidgetItem(QStringLiteral("BYLAYER")));
}

void CMultiLineStyleDlg::DeleteElement() {
    const int r = m_elements->currentRow();
    if (r >= 0) m_elements->removeRow(r);
}

// The dialog closes after both the check and the write succeed. On a refusal or a DrawingError the
// reason is shown and the edited copy stays available for another try.
void CMultiLineStyleDlg::accept() {
    TakeElements();
    if (const std::string why = m_styles.Check(); !why.empty()) {
        m_error->setText(QString::fromStdString(why));
        return;
    }
    try {
        m_styles.Write(m_db);
    } catch (const DrawingError& e) {
        m_error->setText(QString::fromUtf8(e.what()));
        return;
    }
    QDialog::accept();
}

bool ChooseLinetype(platform::drawing::Database& db, platform::drawing::ObjectId& linetype, QWidget* parent) {
    CLineTypeDialog dialog(db, linetype, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().IsNull()) return false;
    linetype = dialog.Chosen();
    return true;
}

bool EditLineweightSettings(XLineweightSettings& settings, QWidget* parent) {
    CLwSettingsDlg dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    settings = dialog.Settings();
    return true;
}

bool EditMultilineStyles(platform::drawing::Database& db, QWidget* parent) {
    CMultiLineStyleDlg dialog(db, parent);
    return dialog.exec() == QDialog::Accepted;
}
