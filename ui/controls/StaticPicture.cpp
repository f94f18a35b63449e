/*
 * Stores the picture's id before checking for a QLabel, so other widgets keep the property too,
 * then fills the label from the picture cache.
 */
#include "ui/controls/StaticPicture.h"

#include "ui/controls/BitmapRegistry.h"

#include <QLabel>
#include <QPixmap>
#include <QVariant>

#include <algorithm>

void ShowStaticPicture(QWidget* control, int picture) {
    if (!control) return;
    control->setProperty("picture", picture);
    auto* label = qobject_cast<QLabel*>(control);
    if (!label) return;
    // A margin inside the frame, so that the picture does not touch it.
    const QRect room = label->contentsRect();
    // The shorter side decides: 60 by 40 pixels of room give a side of 36.
    const int side = std::min(room.width(), room.height()) - 4;
    QImage image;
    if (picture > 0 && side > 0)
        if (auto* registry = BitmapRegistry::getInstance())
            image = registry->getResourceBitmap(static_cast<unsigned>(picture), side);
    label->setAlignment(Qt::AlignCenter);
    // Clearing removes the picture of an earlier call.
    if (image.isNull())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(image));
}
