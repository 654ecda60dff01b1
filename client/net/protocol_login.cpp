/*
 * Builds the fixed-size bodies sent to the login server and cuts single records out of its list
 * answers. Bodies with one field share TextBody and NumberBody. In the list readers, At checks its
 * index against Count, slices out that record and reads the fields by offsets within it.
 */
#include "client/net/protocol_login.h"

#include <algorithm>

namespace gLoginMsg {
namespace {

template <std::size_t N>
gBody<N> TextBody(const std::string& text) {
  gBody<N> body;
  gBodyWriter(body.data(), N).Text(0, N, text);
  return body;
}

// A size of 2 writes a u16 and drops the upper half of value; any other size writes a u32. The
// 2-byte callers pass 0 or a u16, so they lose nothing.
template <std::size_t N>
gBody<N> NumberBody(std::uint32_t value) {
  gBody<N> body;
  gBodyWriter w(body.data(), N);
  if constexpr (N == 2)
    w.U16(0, static_cast<std::uint16_t>(value));
  else
    w.U32(0, value);
  return body;
}

}  // namespace

std::optional<gBody<PlayerInAsk::kSize>> BuildPlayerInAsk(const std::string& account, const std::uint8_t* cipher,
                                                          std::size_t cipherLength) {
  // Checked before the length is narrowed to 16 bits: 42 bytes from offset 22 end at 64, just
  // where the tail starts. A null cipher passes only with length 0.
  if (cipherLength > PlayerInAsk::kCipherMax || (cipherLength && !cipher)) return std::nullopt;
  gBody<PlayerInAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.Text(PlayerInAsk::kAccount, PlayerInAsk::kAccountField, account);
  w.U16(PlayerInAsk::kCipherLength, static_cast<std::uint16_t>(cipherLength));
  w.Bytes(PlayerInAsk::kCipher, cipher, cipherLength);
  w.U32(PlayerInAsk::kTail, 0);
  return body;
}

gBody<2> BuildLogoutAsk() { return NumberBody<2>(0); }

gBody<AccountAsk::kSize> BuildDisconnectLoginAsk(const std::string& account) {
  return TextBody<AccountAsk::kSize>(account);
}

gBody<2> BuildSelectDbServerAsk(std::uint16_t groupId) { return NumberBody<2>(groupId); }
gBody<2> BuildSelectMapServerAsk(std::uint16_t serverId) { return NumberBody<2>(serverId); }
gBody<4> BuildCharacterListAsk(std::uint16_t serverId) { return NumberBody<4>(serverId); }

gBody<AddCharacterAsk::kSize> BuildAddCharacterAsk(std::uint16_t slot, const std::string& name, std::uint16_t classId) {
  gBody<AddCharacterAsk::kSize> body;
  gBodyWriter w(body.data(), body.size());
  w.U16(AddCharacterAsk::kSlot, slot);
  w.Text(AddCharacterAsk::kName, AddCharacterAsk::kNameField, name);
  w.U16(AddCharacterAsk::kClass, classId);
  return body;
}

gBody<20> BuildDeleteCharacterAsk(const std::string& name) { return TextBody<20>(name); }
gBody<21> BuildSelectCharacterAsk(const std::string& name) { return TextBody<21>(name); }
gBody<4> BuildMoveServerAsk(std::uint32_t serverCode) { return NumberBody<4>(serverCode); }
gBody<4> BuildAliveAsk(std::uint32_t frameStartMs) { return NumberBody<4>(frameStartMs); }

DbServerListRep::Group DbServerListRep::At(std::size_t i) const {
  // An index past the end gets a slice of length 0. Record 1 starts at 2 + 54 = 56, its name at
  // 58.
  const gBodyReader r = Slice(kRecords + i * kRecordSize, i < Count() ? kRecordSize : 0);
  return Group{r.U16(kGroupId), r.Text(kName, kNameField), r.U8(kState)};
}

MapServerListRep::Server MapServerListRep::At(std::size_t i) const {
  const gBodyReader r = Slice(kRecords + i * kRecordSize, i < Count() ? kRecordSize : 0);
  return Server{r.U16(kServerId), r.Text(kName, kNameField), r.U16(kLoad), r.U8(kOpen), r.U8(kMinGrade)};
}

std::size_t CharacterListRep::Count() const {
  // Capped at 4 first, since 4 + 4 * 60 = 244 fills the whole body; a declared 9 counts as 4 at
  // most.
  return RecordCount(kRecords, kRecordSize, std::min<std::size_t>(DeclaredCount(), kMaxRecords));
}

CharacterListRep::Character CharacterListRep::At(std::size_t i) const {
  const gBodyReader r = Slice(kRecords + i * kRecordSize, i < Count() ? kRecordSize : 0);
  return Character{r.U16(kSlot), r.Text(kName, kNameField), r.U32(kClass)};
}

}  // namespace gLoginMsg
