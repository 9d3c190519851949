#include "ui/mail_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "files/game_path.h"
#include "ui/text_qt.h"

MailSender::MailSender(torvo::Box& box, QString game_folder, QObject* parent)
    : QObject(parent), box_(box), game_folder_(std::move(game_folder)) {}

MailSender::~MailSender() {
  // The processes, children of this object, are ended after this body: nothing may answer them.
  for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
    disconnect(process, nullptr, this, nullptr);
}

void MailSender::Send(const torvo::Mail& mail) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(torvo::kMailProgram));
  if (program.isEmpty()) {
    NoMailProgram(mail);
    return;
  }
  QStringList arguments;
  for (const std::string& argument : torvo::MailProgramArguments(mail))
    arguments << QString::fromStdString(argument);
  // xdg-email returns once the mail program has the mail, which for most is at once; but a mail
  // program it has to start itself (Thunderbird not yet running, a MAILER in a terminal) keeps it
  // waiting until the player closes that program. So nothing waits here: the outcome comes by
  // signal, and the screen stays live meanwhile.
  auto* process = new QProcess(this);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  connect(process, &QProcess::errorOccurred, this, [this, process, mail](QProcess::ProcessError e) {
    // Every other error is followed by finished().
    if (e != QProcess::FailedToStart) return;
    process->deleteLater();
    NoMailProgram(mail);
  });
  connect(process, &QProcess::finished, this,
          [this, process, mail](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0)
              Q_EMIT Finished(true);
            else
              NoMailProgram(mail);
          });
  process->start(program, arguments);
}

void MailSender::NoMailProgram(const torvo::Mail& mail) {
  const QDir folder(game_folder_);
  // The names on disk as a message can show them.
  auto shown = [](const QString& path) {
    return torvo::ShownFileName(QFile::encodeName(path).toStdString());
  };
  std::string text =
      *ToSjis(QStringLiteral(u"メールソフトが応答しませんでした\n"
                             u"代わりにゲームフォルダを開きます\n"
                             u"次のファイルをメールに添付して送ってください"));
  for (const std::string& path : mail.attachments)
    text += *ToSjis(QStringLiteral(u"\n　")) +
            shown(folder.relativeFilePath(QFile::decodeName(QByteArray::fromStdString(path))));
  text += *ToSjis(QStringLiteral(u"\nゲームフォルダ：")) + shown(game_folder_);
  box_.Show(text, torvo::kMailCaption, torvo::BoxIcon::kInformation);
  QDesktopServices::openUrl(QUrl::fromLocalFile(game_folder_));
  Q_EMIT Finished(false);
}
