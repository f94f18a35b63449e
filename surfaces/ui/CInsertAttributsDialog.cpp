#include "surfaces/ui/CInsertAttributsDialog.h"

#include "codification/CStyleAttribut.h"
#include "document/CKestDoc.h"
#include "document/InsertAttributeEntry.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

std::vector<XAttrib*> AttributesOf(const XInsert& insert) {
    std::vector<XAttrib*> out;
    for (const auto& e : insert.GetAttributes())
        if (auto* a = dynamic_cast<XAttrib*>(e.get())) out.push_back(a);
    return out;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CInsertAttributsDialog::CInsertAttributsDialog(XInsert& insert, std::vector<std::string>* values,
                                               std::vector<std::string> styles, QWidget* parent)
    : GDialog(kTemplateId, parent), m_insert(insert), m_pValues(values), m_styles(std::move(styles)) {}

bool CInsertAttributsDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyleListId))) {
        styles->addItem(Q(GetString(33270)));
        for (const std::string& s : m_styles) styles->addItem(Q(s));
    }
    LabelKeys();
    // The field's selection, kept for the keys, which take the focus.
    if (auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValueId))) {
        auto keep = [this, value] {
            const QString text = value->text();
            const int from = value->hasSelectedText() ? value->selectionStart() : value->cursorPosition();
            const int to = value->hasSelectedText() ? from + value->selectedText().size() : from;
            m_nSelStart = static_cast<int>(text.left(from).toStdString().size());
            m_nSelEnd = static_cast<int>(text.left(to).toStdString().size());
        };
        connect(value, &QLineEdit::cursorPositionChanged, this, keep);
        connect(value, &QLineEdit::selectionChanged, this, keep);
    }
    FillAttributeList();
    const std::vector<XAttrib*> attributes = AttributesOf(m_insert);
    int first = 0;
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (!IsComputedDefinition(attributes[i]->m_defaultText)) {
            first = static_cast<int>(i);
            break;
        }
    SelectAttribute(first);
    if (QWidget* view = GetDlgItem(kViewId)) view->hide();
    return result;
}

void CInsertAttributsDialog::FillAttributeList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kAttributeListId));
    if (!list) return;
    const int selected = list->currentRow();
    const QSignalBlocker block(list);
    list->clear();
    for (XAttrib* a : AttributesOf(m_insert)) list->addItem(Q(a->m_tag + "\t" + a->m_text));
    if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

void CInsertAttributsDialog::LabelKeys() {
    for (int control : KeypadControls())
        if (QWidget* key = GetDlgItem(control)) platform::SetControlText(key, Q(KeypadCaption(control, m_bShift)));
}

void CInsertAttributsDialog::SelectAttribute(int n) {
    m_bIgnoreChange = true;
    m_pCurrent = nullptr;
    const std::vector<XAttrib*> attributes = AttributesOf(m_insert);
    auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValueId));
    QWidget* picker = GetDlgItem(kPickerId);
    auto* choices = qobject_cast<QListWidget*>(GetDlgItem(kChoiceListId));
    if (n < 0 || n >= static_cast<int>(attributes.size())) {
        if (value) value->setEnabled(true);
        if (picker) picker->setEnabled(true);
        m_bIgnoreChange = false;
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kAttributeListId))) {
        const QSignalBlocker block(list);
        list->setCurrentRow(n);
    }
    XAttrib* attribute = attributes[static_cast<std::size_t>(n)];
    if (choices) choices->clear();
    setWindowTitle(Q(attribute->m_prompt));
    const std::string definition = StripBraceGroup(attribute->m_defaultText);
    m_pCurrent = attribute;
    if (auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyleListId))) {
        int at = styles->findText(Q(attribute->m_description.m_reference), Qt::MatchExactly);
        if (at < 0) at = styles->findText(Q(GetString(33270)), Qt::MatchExactly);
        const QSignalBlocker block(styles);
        styles->setCurrentIndex(at);
    }
    const AttributeChoices parsed = ParseAttributeChoices(definition);
    auto showKeys = [&](bool shown) {
        for (int control : KeypadControls())
            if (QWidget* key = GetDlgItem(control)) key->setVisible(shown);
    };
    if (parsed.isList) {
        m_choiceValues = parsed.values;
        m_choiceLabels = parsed.labels;
        showKeys(false);
        if (choices) {
            choices->show();
            const QSignalBlocker block(choices);
            for (std::size_t i = 0; i < m_choiceLabels.size(); ++i) {
                choices->addItem(Q(m_choiceLabels[i]));
                if (m_choiceValues[i] == attribute->m_text) choices->setCurrentRow(static_cast<int>(i));
            }
        }
        if (value) {
            value->setText(Q(attribute->m_text));
            value->setEnabled(parsed.freeEntry);
            if (parsed.freeEntry) value->selectAll();
        }
        if (picker) picker->setEnabled(parsed.freeEntry);
    } else {
        m_choiceValues.clear();
        m_choiceLabels.clear();
        showKeys(true);
        if (choices) choices->hide();
        const bool entered = !IsComputedDefinition(definition);
        if (value) {
            value->setText(Q(attribute->m_text));
            value->setEnabled(entered);
            value->setFocus();
            value->selectAll();
        }
        if (picker) picker->setEnabled(entered);
    }
    if (value) {
        m_nSelStart = 0;
        m_nSelEnd = static_cast<int>(value->text().toStdString().size());
    }
    m_bIgnoreChange = false;
}

void CInsertAttributsDialog::TypeKey(int control) {
    auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValueId));
    if (!value || !value->isEnabled()) {
        platform::Beep();
        return;
    }
    value->setFocus();
    if (control == kKeyFocus) return;
    std::string text = value->text().toStdString();
    int start = m_nSelStart, end = m_nSelEnd;
    TypeKeypadKey(control, m_bShift, text, start, end);
    value->setText(Q(text)); // the change notification stores it in the attribute
    value->setCursorPosition(QString::fromStdString(text.substr(0, static_cast<std::size_t>(start))).size());
    m_nSelStart = m_nSelEnd = start;
}

bool CInsertAttributsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = platform::CommandId(wParam);
    const std::uint32_t code = platform::CommandCode(wParam);
    auto* value = qobject_cast<QLineEdit*>(GetDlgItem(kValueId));
    if (id == kValueId && code == platform::kNotifyChange) {
        if (m_bIgnoreChange) {
            m_bIgnoreChange = false;
        } else if (m_pCurrent && value) {
            m_pCurrent->SetTextAndHeight(m_pCurrent->m_height, value->text().toStdString());
            FillAttributeList();
        }
        return true;
    }
    if (id == kAttributeListId && code == platform::kNotifySelChange) {
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kAttributeListId))) SelectAttribute(list->currentRow());
        return true;
    }
    if (id == kChoiceListId && code == platform::kNotifySelChange) {
        auto* choices = qobject_cast<QListWidget*>(GetDlgItem(kChoiceListId));
        const int row = choices ? choices->currentRow() : -1;
        if (m_pCurrent && row >= 0 && row < static_cast<int>(m_choiceValues.size())) {
            m_pCurrent->SetTextAndHeight(m_pCurrent->m_height, m_choiceValues[static_cast<std::size_t>(row)]);
            m_bIgnoreChange = true;
            if (value) value->setText(Q(m_choiceValues[static_cast<std::size_t>(row)]));
            m_bIgnoreChange = false;
            FillAttributeList();
        }
        return true;
    }
    if (id == kStyleListId && code == platform::kNotifySelChange) {
        auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kStyleListId));
        if (m_pCurrent && styles) {
            const std::string chosen = styles->currentText().toStdString();
            m_pCurrent->m_description.m_reference = chosen == GetString(33270) ? std::string() : chosen;
        }
        return true;
    }
    if (code == platform::kNotifyClicked) {
        if (id == static_cast<unsigned>(kKeyShift)) {
            m_bShift = !m_bShift;
            LabelKeys();
            return true;
        }
        if (id == static_cast<unsigned>(kPickerId)) {
            // The comments typed so far, under the value field.
            if (!value || !value->isEnabled()) return true;
            std::string text = value->text().toStdString();
            const QRect rect = value->geometry().adjusted(0, value->height(), 0, value->height() * 6);
            if (ShowCommentDialog(ApplicationComments(), text, rect, this)) value->setText(Q(text));
            return true;
        }
        if (id == kNextId) {
            auto* list = qobject_cast<QListWidget*>(GetDlgItem(kAttributeListId));
            const int row = list ? list->currentRow() : -1;
            if (!list || row < 0 || row + 1 >= list->count())
                platform::Beep();
            else
                SelectAttribute(row + 1);
            return true;
        }
        for (int control : KeypadControls())
            if (id == static_cast<unsigned>(control)) {
                TypeKey(control);
                return true;
            }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CInsertAttributsDialog::OnOK() {
    if (m_pValues) m_insert.SetAttributeValues(*m_pValues);
    GDialog::OnOK();
}

void InstallInsertAttributesDialog(CKestDoc& doc, QWidget* parent) {
    doc.m_insertAttributesDialog = [parent](XInsert& insert, std::vector<std::string>* values, CKestDoc& d) {
        // An empty list of the caller's: the block's named defaults rebuild the attributes.
        if (values && values->empty() && d.FindNamedValue(insert.m_blockName))
            insert.SetBlock(nullptr, nullptr, insert.m_blockName, 1, nullptr, nullptr, nullptr, false, 1.0, 1.0, true);
        std::vector<std::string> styles;
        for (const CStyleAttribut* style : d.m_arrStylesAttribut.Items())
            if (style) styles.push_back(style->m_strName);
        CInsertAttributsDialog dialog(insert, values, std::move(styles), parent);
        return dialog.DoModal();
    };
}
