#include "ui/controls/CPictureCtrl.h"

#include "ui/controls/BitmapRegistry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIODevice>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
thread_local int t_lastError = 0;

bool EndsWithSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".svg";
}
} // namespace

int ThreadLastError() {
    return t_lastError;
}
void SetThreadLastError(int error) {
    t_lastError = error;
}

CPictureCtrl::CPictureCtrl(QWidget* parent) : QWidget(parent) {}

void CPictureCtrl::BeginLoad() {
    SetThreadLastError(0);
    m_loaded = false;
    m_stream.clear();
    m_decoded = QImage();
    m_decodeTried = false;
}

void CPictureCtrl::Loaded() {
    m_loaded = true;
    repaint();
}

bool CPictureCtrl::LoadFromFile(const std::string& path) {
    BeginLoad();
    std::string file = path;
    if (EndsWithSvg(path)) {
        BitmapRegistry* registry = BitmapRegistry::getInstance();
        file = registry ? registry->getCodeIconBitmap(path, size(), false) : std::string();
        if (file.empty()) {
            SetThreadLastError(ENOENT);
            update();
            return false;
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) {
        SetThreadLastError(errno);
        update();
        return false;
    }
    char block[1024];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0)
        m_stream.append(block, int(n));
    if (std::ferror(in.get())) {
        SetThreadLastError(EIO);
        m_stream.clear();
        update();
        return false;
    }
    Loaded();
    return true;
}

bool CPictureCtrl::LoadFromStream(const void* data, std::size_t size) {
    BeginLoad();
    if (!data) {
        SetThreadLastError(EFAULT);
        update();
        return false;
    }
    m_stream = QByteArray(static_cast<const char*>(data), int(size));
    Loaded();
    return true;
}

bool CPictureCtrl::LoadFromStream(QIODevice* stream) {
    BeginLoad();
    if (!stream) {
        SetThreadLastError(EFAULT);
        update();
        return false;
    }
    if ((!stream->isSequential() && !stream->seek(0)) || !stream->isReadable()) {
        SetThreadLastError(EIO);
        update();
        return false;
    }
    m_stream = stream->readAll();
    Loaded();
    return true;
}

void CPictureCtrl::FreeImages() {
    m_loaded = false;
    m_stream.clear();
    m_decoded = QImage();
    m_decodeTried = false;
    update();
}

bool CPictureCtrl::DrawOnDC(QPainter& painter) {
    if (!m_loaded) return false;
    if (!m_decodeTried) {
        m_decodeTried = true;
        m_decoded = QImage::fromData(m_stream);
    }
    // An undecodable picture draws nothing.
    if (!m_decoded.isNull()) painter.drawImage(QRect(QPoint(0, 0), size()), m_decoded);
    return true;
}

void CPictureCtrl::paintEvent(QPaintEvent*) {
    if (!m_loaded) return;
    QPainter painter(this);
    DrawOnDC(painter);
}

void XBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Text());
}

QStringList SystemInformationLines() {
    QStringList lines;
    lines << QString::fromUtf8("Application :\t%1 bits (Linux)").arg(sizeof(void*) * 8);
    utsname names{};
    const bool known = ::uname(&names) == 0;
    lines << QString::fromUtf8("Processeur :\t%1")
                 .arg(known ? QString::fromUtf8(names.machine) : QString::fromUtf8("Inconnu"));
    int major = 0, minor = 0;
    if (known) std::sscanf(names.release, "%d.%d", &major, &minor);
    char version[64];
    std::snprintf(version, sizeof version, "Version Linux :\t%d.%02d", major, minor);
    lines << QString::fromUtf8(version);
    QSize size;
    int depth = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        size = screen->size();
        depth = screen->depth();
    }
    const long colours = depth > 0 && depth < 63 ? 1L << depth : 0;
    char video[96];
    std::snprintf(video, sizeof video, "Vidéo :\t%d*%d %ld couleurs", size.width(), size.height(), colours);
    lines << QString::fromUtf8(video);
    return lines;
}

namespace {
// Draws an item's text after its tab from a fixed stop.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(int stop, QObject* parent) : QStyledItemDelegate(parent), m_stop(stop) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        const QRect r = opt.rect.adjusted(2, 0, 0, 0);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        painter->drawText(r, flags, text.left(tab));
        painter->drawText(r.adjusted(m_stop, 0, 0, 0), flags, text.mid(tab + 1));
        painter->restore();
    }

private:
    int m_stop;
};
} // namespace

void FillSystemInformation(QListWidget& list) {
    list.clear();
    // A dialog unit across is a quarter of the font's average character.
    const int stop = QFontMetrics(list.font()).averageCharWidth() * 100 / 4;
    if (auto* old = list.itemDelegate(); old && dynamic_cast<TabStopDelegate*>(old)) old->deleteLater();
    list.setItemDelegate(new TabStopDelegate(stop, &list));
    list.addItems(SystemInformationLines());
}
