// Sending files by mail with the player's own mail program: xdg-email (xdg-utils) opens a new mail
// there with the texts and the files attached, for the player to address and send. When no mail
// program answers, the player is told which files to attach and the game folder is opened in the
// file manager instead.
#pragma once

#include <QObject>
#include <QString>

#include "state/box.h"
#include "state/mail.h"

class MailSender : public QObject {
  Q_OBJECT

 public:
  // game_folder: the folder opened instead, and the one the files are named from in the message.
  MailSender(torvo::Box& box, QString game_folder, QObject* parent);
  // A mail program still composing keeps its window; only the waiting for it ends.
  ~MailSender() override;

  // Hands the mail to torvo::kMailProgram, found on PATH, and returns at once.
  void Send(const torvo::Mail& mail);

 Q_SIGNALS:
  // Once for each Send, when it is known how it went: whether the mail program took the mail.
  void Finished(bool sent);

 private:
  void NoMailProgram(const torvo::Mail& mail);

  torvo::Box& box_;
  QString game_folder_;
};
