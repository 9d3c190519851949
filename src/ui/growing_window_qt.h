// Screens laid out at fixed positions that may still be made larger than their designed size.
#pragma once

class QWidget;

// From now on the window can be resized from its present (designed) size upwards and maximised.
// grower, a direct child, takes all the growth; the other children that lie right of it (and
// beside it) move right, and those below it (and under it) move down, so that nothing overlaps.
void GrowWithWindow(QWidget* window, QWidget* grower);
