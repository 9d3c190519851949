// Posting tasks to the GUI thread: how a player delivers its end-of-play notifications.
#pragma once

#include <QObject>

#include "music/music_player.h"

// Queues each task to run in the event loop of context's thread. The context must outlive the
// player (which posts from its rendering thread until it is destroyed); tasks still queued when
// the context goes are dropped.
torvo::PostToUi GuiThreadPoster(QObject* context);
