// A picture file shown stretched to its control, and the banner text.
//
// CPictureCtrl holds the file's bytes, so the file is read once and every
// repaint decodes from memory (BMP, PNG, JPEG, GIF: Qt's image readers); an
// SVG file is rendered through the icon cache at the control's size on white.
// The aspect ratio is not kept: the picture fills the control.
//
// A load that fails says why in the calling thread's last error, with errno's
// codes: the open's error for a file, EFAULT for a missing source.
#pragma once

#include "platform/gui/Controls.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <string>

class QIODevice;
class QListWidget;
class QPainter;

int ThreadLastError();
void SetThreadLastError(int error);

class CPictureCtrl : public QWidget {
public:
    explicit CPictureCtrl(QWidget* parent = nullptr);

    bool LoadFromFile(const std::string& path);
    // A copy of the bytes.
    bool LoadFromStream(const void* data, std::size_t size);
    // The whole device, from its start; null gives EFAULT.
    bool LoadFromStream(QIODevice* stream);
    void FreeImages();
    bool IsLoaded() const { return m_loaded; }

    // Draws the picture stretched to the control's rectangle; false without
    // a picture, the painting then left to the caller.
    bool DrawOnDC(QPainter& painter);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Every load starts from no picture.
    void BeginLoad();
    void Loaded();

    QByteArray m_stream;
    bool m_loaded = false;
    // Decoded at the first paint after a load.
    QImage m_decoded;
    bool m_decodeTried = false;
};

// One line of text in the palette's text colour, 5 pixels in from the sides,
// left-aligned and centred vertically.
class XBanner : public platform::TextWidget {
public:
    using TextWidget::TextWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The lines of the system-information list, in order: the program's word
// size, the processor, the kernel's version and the primary screen.
QStringList SystemInformationLines();
// Empties the list and fills it with those lines, the part after the tab
// drawn from a tab stop at 100 dialog units.
void FillSystemInformation(QListWidget& list);
