// The commentary memos of the arena and the training ground.
#pragma once

class QPlainTextEdit;
class QString;

// Appends a line. The view follows the newest line only while it showed the last line already,
// so a player who scrolled back to read keeps the place while the bout goes on.
void AppendCommentaryLine(QPlainTextEdit* memo, const QString& line);
