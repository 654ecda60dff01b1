/*
 * Builds a table of labelled callbacks, each laying one message reader over a raw body of bytes
 * and calling accessors on it. A caller runs an entry with a pointer and a length, and both go to
 * the reader as they come, so coping with short or malformed bodies is the reader's own job. The
 * values pass through two small helpers into one string that the caller owns and all entries
 * share. Entries for lists also ask for the index just past the last element, so that accessors
 * meet an out-of-range index on every run.
 */
#pragma once
// Every reader of the login and game messages with every accessor, by
// message id, for the protocol tests and the packet frame's fuzz target.
// Each reader feeds what it read into `sink`, so nothing is optimised away.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"

namespace testing_support {

using BodyReader = std::function<void(const std::uint8_t*, std::size_t)>;

// The entries copy `use` and `num`, but those copies still hold a reference to `sink`, so the
// string must outlive the returned table. Nothing here clears it: it grows with every call of an
// entry, and a caller that runs many bodies has to empty it itself.
inline std::vector<std::pair<const char*, BodyReader>> ProtocolReaders(std::string& sink) {
  // Adds the first character only, which keeps the sink small: "Wolf" adds "W". An empty string
  // adds nothing, as substr(0, 1) is valid at the end of a string.
  auto use = [&sink](const std::string& s) { sink += s.substr(0, 1); };
  // Adds one byte holding the lowest bit, so 7 adds a byte of value 1 and 6 a zero byte. The sink
  // is therefore binary data and not printable text.
  auto num = [&sink](std::uint32_t v) { sink += static_cast<char>(v & 1); };
  // The labels are text for people, not keys: one names five ids and another carries a word, so
  // they can't all be parsed as numbers. The entries aren't in numeric order either.
  return {
      {"11",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::PlayerInRep r(b, n);
         num(r.Result()), use(r.Message()), num(r.AccountStatus()), num(r.AccountGrade());
       }},
      {"15", [=](const std::uint8_t* b, std::size_t n) { use(gLoginMsg::FatalMsgRep(b, n).Message()); }},
      {"19",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::DbServerListRep r(b, n);
         // The bound is `<=` so that At() is also called with Count() itself. A list of 3 entries
         // is asked for 0 to 3, and an empty one still for index 0, so At() must return something
         // harmless there.
         for (std::size_t i = 0; i <= r.Count(); ++i) {
           auto g = r.At(i);
           num(g.groupId), use(g.name), num(g.state);
         }
       }},
      {"23",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::MapServerListRep r(b, n);
         for (std::size_t i = 0; i <= r.Count(); ++i) {
           auto s = r.At(i);
           num(s.serverId), use(s.name), num(s.load), num(s.open), num(s.minGrade);
         }
       }},
      {"27",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::GameServerRep r(b, n);
         use(r.Address()), num(r.Port()), use(r.MapName()), num(r.Ok()), num(r.ServerCode()), num(r.ServerIndex());
       }},
      {"31",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::CharacterListRep r(b, n);
         for (std::size_t i = 0; i <= r.Count(); ++i) {
           auto c = r.At(i);
           num(c.slot), use(c.name), num(c.classId);
         }
       }},
      {"33",
       [=](const std::uint8_t* b, std::size_t n) {
         gLoginMsg::ResultRep r(b, n);
         num(r.Ok()), use(r.Message());
       }},
      {"100",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::LogMsgRep r(b, n);
         num(r.Complete()), num(r.Kind()), use(r.Message());
       }},
      {"106",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::PlayerRecord r(b, n);
         // The buffer starts without a value, so reading its last byte, copy[83], is only defined
         // if CopyRecord fills all 84 bytes, for a short body too. A change of the record's size
         // has to change both numbers.
         std::uint8_t copy[84];
         r.CopyRecord(copy);
         num(r.Handle()), use(r.Name()), num(r.Class()), num(r.HitEffect()), num(copy[83]), num(r.Complete());
       }},
      {"107",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::NpcRecord r(b, n);
         // The same check of the tail for a 68-byte record, whose last index is 67.
         std::uint8_t copy[68];
         r.CopyRecord(copy);
         num(r.Handle()), use(r.Name()), num(r.HitEffect()), num(copy[67]);
       }},
      {"108",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::GroundItemRecord r(b, n);
         num(r.Handle()), num(r.ItemIndex()), num(r.X()), num(r.Z());
       }},
      {"109",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::CellRefreshRep r(b, n);
         num(r.X0()), num(r.Z0()), num(r.X1()), num(r.Z1());
       }},
      {"113",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::NpcPhysicalAttackRep r(b, n);
         num(r.Attacker()), num(r.Target()), num(r.Hp()), num(r.Mp()), num(r.MaxHp()), num(r.MaxMp());
         num(r.HpDamage()), num(r.MpDamage());
       }},
      {"115",
       [=](const std::uint8_t* b, std::size_t n) {
         // SetClassTag writes into the body, which arrives as const, so it works on a private
         // copy. A null `b` gives an empty copy whatever `n` says, which avoids arithmetic on a
         // null pointer. The handle is then read from the tagged copy, not from the original.
         std::vector<std::uint8_t> own(b, b + (b ? n : 0));
         gGameMsg::SkillTargetRep::SetClassTag(own.data(), own.size(), gGameMsg::SkillTargetRep::kTagClass2);
         num(gGameMsg::SkillTargetRep(own.data(), own.size()).Handle());
       }},
      {"116", [=](const std::uint8_t* b, std::size_t n) { num(gGameMsg::DeadRep(b, n).Handle()); }},
      {"120",
       [=](const std::uint8_t* b, std::size_t n) {
         // Shares its name with the login reader under "11" but is a separate class in gGameMsg;
         // only the result and the message are read here.
         gGameMsg::PlayerInRep r(b, n);
         num(r.Result()), use(r.Message());
       }},
      {"125",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::PlayerBaseRecord r(b, n);
         num(r.Handle()), use(r.GuildName());
       }},
      {"126",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::InventoryListRep r(b, n);
         for (std::size_t i = 0; i <= r.Count(); ++i) {
           std::uint8_t item[gGameMsg::kWireItemSize];
           // Copies from offset 0 of the record over the whole local array; item[79] then needs
           // kWireItemSize to be at least 80.
           r.Record(i).CopyTo(0, item, sizeof item);
           num(item[79]);
         }
       }},
      {"127",
       [=](const std::uint8_t* b, std::size_t n) {
         std::uint8_t item[gGameMsg::kWireItemSize];
         gGameMsg::WireItemRep(b, n).CopyRecord(item);
         num(item[79]);
       }},
      {"132",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::SkillListRep r(b, n);
         // Reads at a fixed offset deep inside each record, so that a body cut off in the middle
         // of a record is exercised, as well as the index past the end.
         for (std::size_t i = 0; i <= r.Count(); ++i) num(r.Record(i).U8(155));
       }},
      {"148",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::SkillResultRep r(b, n);
         num(r.Caster()), num(r.SkillId());
         for (std::size_t i = 0; i <= r.Count(); ++i) {
           auto e = r.At(i);
           num(e.target), num(e.hp), num(e.mpDamage);
         }
       }},
      {"150",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::SkillReactRep r(b, n);
         num(r.Handle()), num(r.X()), num(r.Z()), num(r.SkillId());
       }},
      {"163",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::InventoryActRep r(b, n);
         num(r.ItemHandle()), num(r.Where()), num(r.SlotType()), num(r.X()), num(r.Y());
       }},
      {"165",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::InventoryDeleteRep r(b, n);
         num(r.Complete()), num(r.Handle());
       }},
      {"166",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::ItemCountRep r(b, n);
         num(r.Complete()), num(r.Handle()), num(r.Price()), num(r.Count());
       }},
      {"173", [=](const std::uint8_t* b, std::size_t n) { num(gGameMsg::ItemDeleteRep(b, n).Handle()); }},
      {"179",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::ItemSellListRep r(b, n);
         for (std::size_t i = 0; i <= r.Count(); ++i) num(r.Record(i).U32(192));
       }},
      {"159",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::ChatMsgRep r(b, n);
         num(r.Complete()), num(r.Speaker()), num(r.Kind()), use(r.Name()), use(r.Message());
       }},
      {"161",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::WhisperRep r(b, n);
         num(r.Complete()), use(r.Sender()), use(r.Message());
       }},
      {"207",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::FindPlayerRep r(b, n);
         num(r.Complete()), use(r.Name()), num(r.Result());
       }},
      {"155, 190, 193, 197, 203",
       [=](const std::uint8_t* b, std::size_t n) {
         // One reader serves all five ids, so a single entry covers them.
         gGameMsg::U32Rep r(b, n);
         num(r.Complete()), num(r.Value());
       }},
      {"192",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::TradeStateRep r(b, n);
         num(r.Complete()), num(r.Handle()), num(r.Reason());
       }},
      {"195",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::TradeItemRep r(b, n);
         num(r.Complete()), num(r.Handle()), num(r.Page()), num(r.Where()), num(r.SlotType());
         num(r.X()), num(r.Y()), num(r.Aux1()), num(r.Aux2());
       }},
      {"179 entry",
       [=](const std::uint8_t* b, std::size_t n) {
         // Reads a single goods entry straight from the start of the body, apart from the list
         // under "179".
         gGameMsg::GoodsEntry r(b, n);
         num(r.ShopId()), num(r.Page());
       }},
      {"187", [=](const std::uint8_t* b, std::size_t n) { num(gGameMsg::MoveServerRep(b, n).ServerCode()); }},
      {"224",
       [=](const std::uint8_t* b, std::size_t n) {
         gGameMsg::ChatBanRep r(b, n);
         use(r.Name()), num(r.Banned());
       }},
  };
}

}  // namespace testing_support
