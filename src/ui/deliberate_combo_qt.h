// Drop-down lists whose choice has consequences (a discarded working copy, a saved roster): the
// choice changes only when the player makes it on purpose.
#pragma once

class QComboBox;

// From now on the mouse wheel over the closed list does nothing, and the arrow, page, Home and
// End keys open the list instead of stepping through it, typed letters do not search it; a choice
// is made by clicking a row, or by moving through the open list and pressing Enter. The filter
// lives as long as the list.
void AcceptOnlyDeliberateChoices(QComboBox* combo);
