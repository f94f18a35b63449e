// A list of entities drawn into a picture through the painter device in
// bands of rows at once, on the machine's cores, for the plain plan view.
//
// Each band is a picture of its own, made from its rows of the picture and a
// margin about them, with its own painter, device and view; it draws in the
// list's order every entity whose box meets it, so that what lies on top
// stays on top, and its own rows go back into the picture, which is then the
// one a single walk gives. An entity across bands is drawn by each of them,
// at once: the pens it holds while it draws are then its thread's.
#pragma once

#include <cstddef>
#include <functional>

class QImage;
class XEntity;
class XPlanView;

// Draws entities 0 to count - 1 into the picture as a held painter device
// over it draws them one after the other. False, with nothing drawn, where
// bands would not pay: the caller then draws the list itself.
bool DrawEntitiesInBands(QImage& picture, const XPlanView& view, std::size_t count,
                         const std::function<XEntity&(std::size_t)>& at);
