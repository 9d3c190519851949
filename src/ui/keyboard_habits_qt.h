// Keyboard habits the screens share: Enter presses the focused push button, F1 opens the help
// page of the window in front, the keyboard focus is plain to see, and ability rows answer the
// arrow keys.
#pragma once

#include <array>

#include "files/game_folders.h"

class QAbstractButton;
class QProgressBar;
class QWidget;

// Enter and Return on a focused, enabled push button press it, on every window of the
// application, whether or not the button is a dialog's default. Installs itself once.
void PressFocusedButtonsWithEnter();

// Replaces the application's style by one that draws the keyboard focus of buttons, radio
// buttons, check boxes, drop-down lists and gauges as a 2-pixel frame in the highlight colour.
void MakeFocusClearlyVisible();

// F1 on owner or on any window it owns opens the help page that window declared (SetHelpPage in
// ui/help_browser_qt.h), found in the folders, in the help window, which then belongs to that
// window. The filter lives as long as owner.
void OpenHelpWithF1(QWidget* owner, torvo::GameFolders folders);

// Ability rows whose ≪ and ≫ buttons take no focus: each row's gauge takes it (by Tab or a
// click), and then Left or "-" presses the row's ≪, Right or "+" its ≫.
void AddAbilityRowKeys(const std::array<QProgressBar*, 6>& gauges,
                       const std::array<QAbstractButton*, 6>& lower,
                       const std::array<QAbstractButton*, 6>& raise);
