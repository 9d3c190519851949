// TFormParty, the party screen: five of the roster in bout order, the party name and file name.
#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

#include "party/party_draft.h"
#include "state/box.h"
#include "state/game_state.h"

class MailSender;
class QLineEdit;
namespace Ui {
class TFormParty;
}

class TFormParty : public QDialog {
  Q_OBJECT

 public:
  TFormParty(torvo::GameState& state, torvo::Box& box, QWidget* parent = nullptr);
  ~TFormParty() override;

  const torvo::PartyDraft& draft() const { return draft_; }

 public Q_SLOTS:
  void BitBtn_entClick();
  void BitBtn_delClick();
  void ListBox_partyDblClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  // Sends the party file by mail with the player's own mail program.
  void Button_mailClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Load();
  void FillRosterList();
  void Refresh();
  void DrawCharts();
  void CutEdit(QLineEdit* edit, std::size_t limit);
  // Label_stale: a hint when the party file no longer holds the party as it stands.
  void ShowPartyFileStanding();

  std::unique_ptr<Ui::TFormParty> ui_;
  torvo::GameState& state_;
  torvo::Box& box_;
  torvo::PartyDraft draft_;
  QImage chart_;
  MailSender* mail_ = nullptr;
};
