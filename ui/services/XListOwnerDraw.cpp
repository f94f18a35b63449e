#include "ui/services/XListOwnerDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kRange = 1000; // horizontal positions offered to the lines

} // namespace

class XListOwnerDraw::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(XListOwnerDraw* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), m_list->LineHeight()};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->fillRect(option.rect, m_list->palette().base());
        p->setFont(m_list->NormalFont());
        p->setPen(m_list->palette().color(QPalette::Text));
        m_list->DrawLine(*p, option.rect, index.data(Qt::UserRole).value<quintptr>());
        if (m_list->m_bInvertSelection && (option.state & QStyle::State_Selected)) {
            // The drawn line inverted through the highlight colour.
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p->fillRect(option.rect, m_list->palette().color(QPalette::Highlight));
        }
        p->restore();
    }

private:
    XListOwnerDraw* m_list;
};

XListOwnerDraw::XListOwnerDraw(const char* faceName, QWidget* parent) : QListWidget(parent) {
    const QString face = faceName ? QString::fromUtf8(faceName) : QString("MS Sans Serif");
    m_normalFont = QFont(face, 11, QFont::Normal);
    m_boldFont = QFont(face, 11, QFont::Bold);
    m_nLineHeight = QFontMetrics(m_normalFont).height();
    setItemDelegate(new Delegate(this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_nPosition = value;
        viewport()->update();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { KeepHorizontalBar(); });
    KeepHorizontalBar();
}

XListOwnerDraw::~XListOwnerDraw() = default;

int XListOwnerDraw::AddLine(std::uintptr_t data) {
    auto* item = new QListWidgetItem(this);
    item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(data));
    return row(item);
}

void XListOwnerDraw::KeepHorizontalBar() {
    QScrollBar* bar = horizontalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(0, kRange);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(m_nPosition);
    bar->setEnabled(true);
}

void XListOwnerDraw::updateGeometries() {
    QListWidget::updateGeometries();
    // The view would size the bar on the lines' width, which it cannot know.
    KeepHorizontalBar();
}
