#include "codification/ui/CCodeLookup.h"

#include "codification/CCode.h"
#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"
#include "ui/controls/IconBitmap.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>


namespace {

QColor ToQColor(std::uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

CCodeLookup::CCodeLookup(QWidget* parent) : QPushButton(parent) {}

void CCodeLookup::SetCode(const CCode* code) {
    m_pCode = code;
    update();
}

void CCodeLookup::SetButtonColor(std::uint32_t color) {
    m_color = color;
    update();
}

void CCodeLookup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, ToQColor(m_color));
    painter.setPen(ToQColor(~m_color & 0xFFFFFF));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (!m_pCode) return;
    const QString name = QString::fromStdString(m_pCode->m_strCode);
    const QString description = QString::fromStdString(m_pCode->m_strDescription);
    const int side = static_cast<int>(r.height() * 0.7);
    const QImage picture = m_pCode->m_strCode.empty() || side <= 0
                               ? QImage()
                               : GetIconBitmap(m_strIconFolder, m_strProgramIconFolder, m_pCode->m_strCode + ".svg",
                                               ToQColor(m_color), side);
    painter.setPen(Qt::black);
    if (picture.isNull()) {
        const QRect inner = r.adjusted(2, 2, -2, -2);
        const QString text = painter.fontMetrics().elidedText(name + ": " + description, Qt::ElideRight,
                                                             inner.width() * std::max(1, inner.height() /
                                                                                             painter.fontMetrics().height()));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    painter.drawImage(QPoint(0, 0), picture);
    painter.setPen(QColor(0, 0, 255));
    painter.drawRect(QRect(1, 1, side - 2, side - 2));
    // The name on one line beside the picture, smaller when it does not fit.
    const QRect nameBox(side, 0, r.width() - side, side);
    QFont font = painter.font();
    const int textWidth = painter.fontMetrics().horizontalAdvance(name);
    if (textWidth > nameBox.width() && nameBox.width() > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * nameBox.width() / textWidth));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(nameBox, Qt::AlignCenter | Qt::TextSingleLine, name);
    painter.setFont(QPushButton::font());
    const QRect below(0, side, r.width(), r.height() - side);
    const int lines = std::max(1, below.height() / std::max(1, painter.fontMetrics().height()));
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     painter.fontMetrics().elidedText(description, Qt::ElideRight, below.width() * lines));
}

CDragDropCodeLookup::CDragDropCodeLookup(int controlId, QWidget* parent) : CCodeLookup(parent), m_nId(controlId) {
    setAcceptDrops(CanMove());
}

bool CDragDropCodeLookup::CanMove() {
    XAppServices* app = GetAppServices();
    return !app || app->GetOptions().m_bCodeCanMove != 0;
}

void CDragDropCodeLookup::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && CanMove()) m_ptPress = event->pos();
    CCodeLookup::mousePressEvent(event);
}

void CDragDropCodeLookup::mouseMoveEvent(QMouseEvent* event) {
    CCodeLookup::mouseMoveEvent(event);
    if (m_ptPress == QPoint(-100, -100) || !CanMove()) return;
    // Leaving the button before the drag started ends the wait for it.
    if (!rect().contains(event->pos())) {
        m_ptPress = QPoint(-100, -100);
        return;
    }
    const QPoint d = event->pos() - m_ptPress;
    if (d.x() * d.x() + d.y() * d.y() <= kDragDistanceSquared) return;
    m_ptPress = QPoint(-100, -100);
    setDown(false);
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(m_nId));
    StartDrag(data);
}

void CDragDropCodeLookup::mouseReleaseEvent(QMouseEvent* event) {
    m_ptPress = QPoint(-100, -100);
    CCodeLookup::mouseReleaseEvent(event);
}

void CDragDropCodeLookup::StartDrag(QMimeData* data) {
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void CDragDropCodeLookup::dragEnterEvent(QDragEnterEvent* event) {
    if (CanMove() && event->mimeData()->hasFormat(kMimeType)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CDragDropCodeLookup::dragMoveEvent(QDragMoveEvent* event) {
    if (CanMove() && event->mimeData()->hasFormat(kMimeType)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CDragDropCodeLookup::dropEvent(QDropEvent* event) {
    if (!CanMove() || !event->mimeData()->hasFormat(kMimeType)) return;
    bool ok = false;
    const int source = event->mimeData()->data(kMimeType).toInt(&ok);
    if (!ok) return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (source != m_nId && m_onDropped) m_onDropped(source, m_nId);
}
