/*
 * Tasks posted from another thread run later, in context's event loop.
 */
#include "ui/gui_poster_qt.h"

#include <QMetaObject>

torvo::PostToUi GuiThreadPoster(QObject* context) {
  return [context](std::function<void()> task) {
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
  };
}
