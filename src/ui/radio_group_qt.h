// The game's radio groups: a group box whose radio buttons are named prefix + item index.
#pragma once

#include <QButtonGroup>
#include <QString>
#include <QWidget>

// Adds the count buttons box/prefix0 .. box/prefix<count-1> to group with their item indices.
void AddRadioItems(QButtonGroup& group, QWidget* box, int count, const QString& prefix);
// Checks item index; a stored choice out of range shows no item checked.
void CheckRadioItem(QButtonGroup& group, int index);
