#pragma once
// The handlers of the delayed queue's due records: an NPC's blow on the
// player, a death, a skill hit and a teleport arrival, an item's fall, the
// system line (100), and the internal events that end the program, leave
// the world for the server or character lists, or land a batch of skill
// hits. The queue (gServerPost) runs each due record through Run.

#include "client/net/message_sink.h"

class gPostHandlers : public gPostSink {
 public:
  // One for the process and without members: the delayed queue keeps its
  // address as its sink from app::WireSubsystems on; what the handlers
  // change lives in the objects they hand it to.
  static gPostHandlers& GetInstance();

  // The handler of the record's id; an id without one is dropped.
  void Run(gPostRecord& record) override;

 private:
  void vp_npcphysical_attack_rep(const gPostRecord& record);
  void vp_dead_rep(const gPostRecord& record);
  void OnSkillResult(const gPostRecord& record);
  void OnSkillReactPoint(const gPostRecord& record);
  void vp_itemcreate_rep(const gPostRecord& record);
  void OnQuitGame();
  void OnBackToServerSelect();
  void OnBackToCharacterSelect();
  void LeaveWorld(int loginState);
  void OnAttackResult(const gPostRecord& record);
};
