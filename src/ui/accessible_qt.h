// What a screen reader is told of the game's own kinds of control, through Qt's accessible
// interfaces (which the platform's bridge, AT-SPI on Linux, reads):
//   a gauge says the value it shows (an ability's points, the hit points left) and offers no
//   action, since no player can change it;
//   a decorative picture or caption is left out of what a reader walks through;
//   a picture that carries meaning (the arena's board, the party screen's chart) says in words
//   what it shows, and says it again when it changes.
#pragma once

#include <QString>
#include <initializer_list>

class QAbstractButton;
class QProgressBar;
class QWidget;

// Puts the game's kinds into Qt's accessibility before any interface is asked for; once is enough
// (later calls do nothing). The game calls it at start, the screen tests before their screens.
void InstallAccessibleKinds();

// A gauge that draws percent of its length and shows the value shown_value (the points or hit
// points a player reads beside it).
void ShowGauge(QProgressBar* gauge, int percent, int shown_value);

// A gauge the player sets with buttons beside it (an ability row's ≪ and ≫): a reader hears it as
// a slider from 0 to most whose value is the shown value, and raising or lowering it through the
// reader presses those buttons, as the keys on the focused gauge do.
void MakeAdjustableGauge(QProgressBar* gauge, QAbstractButton* lower, QAbstractButton* raise,
                         int most);

// Left out of the tree a screen reader walks: logos, shadows, pictures that only decorate.
void MarkDecorative(std::initializer_list<QWidget*> widgets);

// A picture's words: what it shows, told to a reader that is already on it when they change.
void DescribePicture(QWidget* picture, const QString& words);
