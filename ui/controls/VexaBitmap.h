// A picture in a dialog: the icon of the control's id (a negative id shows
// it at its natural size and takes that size), or a crossed box when there
// is none. Clicks go through it to what lies below.
#pragma once

#include "platform/gui/Controls.h"

#include <QImage>

class VexaBitmap : public platform::TextWidget {
public:
    explicit VexaBitmap(QWidget* parent);
    // Shows the picture of id (the natural size again follows the sign of the control id).
    void SetPicture(int id);
    bool HasPicture() const { return !m_picture.isNull(); }
    int PictureId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Load();
    QImage m_picture;
    int m_id = 0;
    bool m_natural = false;
    bool m_loading = false;
};
