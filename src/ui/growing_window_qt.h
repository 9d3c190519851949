// Screens laid out at fixed positions that may still be made larger than their designed size.
#pragma once

#include <initializer_list>

class QWidget;

// From now on the window can be resized from its present (designed) size upwards and maximised.
// grower, a direct child, takes all the growth; the other children that lie right of it (and
// beside it) move right, and those below it (and under it) move down, so that nothing overlaps.
void GrowWithWindow(QWidget* window, QWidget* grower);

// The same inside a container that itself takes the window's whole growth (a tab page of the
// window's grower, or a box inside such a page): grower, a direct child of container, takes that
// growth and its neighbours in container move aside. Call after GrowWithWindow(window, …).
// The children of container named in widen (a second table above grower, a bar below it) take
// the growth in width too; their height stays.
void GrowInsideWithWindow(QWidget* window, QWidget* container, QWidget* grower,
                          std::initializer_list<QWidget*> widen = {});
