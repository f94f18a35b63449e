/*
 * Writes both renderings in one mime object, so they replace the old content together, and reads
 * the bytes back by explicit length, leaving the output string untouched when the format is
 * absent.
 */
#include "grids/ui/ArrayClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

void PutRecordsOnClipboard(const std::string& format, const std::string& bytes, const std::string& text) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromStdString(format), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    mime->setText(QString::fromStdString(text));
    // The clipboard takes ownership, so the object must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

bool ClipboardRecords(const std::string& format, std::string& bytes) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString name = QString::fromStdString(format);
    if (!data || !data->hasFormat(name)) return false;
    const QByteArray raw = data->data(name);
    bytes.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
    return true;
}
