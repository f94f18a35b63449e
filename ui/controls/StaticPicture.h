// One of the program's pictures in a static control: the guidance of the
// station and sight dialogs names a picture for the state of what is aimed
// at, shown in a framed box beside its text.
#pragma once

class QWidget;

// Keeps the picture's id in the control's "picture" property and, in a
// static text, shows the picture centred at the largest square that fits;
// 0, a picture the program lacks or no picture cache leave the box empty.
void ShowStaticPicture(QWidget* control, int picture);
