/*
 * Checks the framing and the body parsers of the update protocol without a socket. A message is an
 * eight-byte header, total length then type, followed by its body. The framer tests pass such
 * bytes to Feed, which answers whether the stream is still valid, and take finished messages from
 * Next until it has none. The remaining tests read fixed-width fields directly and try the largest
 * body that can be built.
 */
#include "updater/update_protocol.h"

#include <gtest/gtest.h>

namespace up = update_protocol;

namespace {

// The result is dereferenced unchecked, so a body must stay within the 1016 bytes that
// BuildMessage accepts.
std::vector<std::uint8_t> Msg(std::int32_t type, const std::vector<std::uint8_t>& body) {
  return *up::BuildMessage(type, body);
}

// The total is written as given, even when it is negative or disagrees with the bytes that follow.
std::vector<std::uint8_t> Header(std::int32_t total, std::int32_t type) {
  std::vector<std::uint8_t> h(8);
  up::PutI32(h, 0, total);
  up::PutI32(h, 4, type);
  return h;
}

}  // namespace

TEST(UpdateFramer, PiecesOfAnySizeMakeOneMessage) {
  const auto bytes = Msg(up::upd_version_rep, up::I32Body(42));
  // The message has 12 bytes. Pieces of 5 arrive as 5, 5 and 2, which cuts both the type and the
  // body; pieces of 11 leave the last byte on its own.
  for (std::size_t piece : {1u, 2u, 3u, 5u, 11u}) {
    up::UpdateFramer framer;
    int messages = 0;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      ASSERT_TRUE(framer.Feed(bytes.data() + at, std::min(piece, bytes.size() - at)));
      while (auto m = framer.Next()) {
        ++messages;
        EXPECT_EQ(m->type, up::upd_version_rep);
        EXPECT_EQ(up::ParseVersion(m->body), 42);
      }
    }
    EXPECT_EQ(messages, 1) << "piece " << piece;
  }
}

TEST(UpdateFramer, TwoMessagesInOneReadComeOutInOrder) {
  auto bytes = Msg(up::upd_version_rep, up::I32Body(7));
  const auto second = Msg(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.1", 4000));
  bytes.insert(bytes.end(), second.begin(), second.end());
  up::UpdateFramer framer;
  ASSERT_TRUE(framer.Feed(bytes.data(), bytes.size()));
  EXPECT_EQ(framer.Next()->type, up::upd_version_rep);
  auto m = framer.Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(up::ParseServerInfo(m->body).address, "10.0.0.1");
  EXPECT_EQ(up::ParseServerInfo(m->body).port, 4000);
  EXPECT_FALSE(framer.Next());
}

TEST(UpdateFramer, TotalLengthOutsideEightTo1024BreaksTheStream) {
  for (std::int32_t total : {0, 7, -1, 1025, 0x7FFFFFFF}) {
    up::UpdateFramer framer;
    const auto h = Header(total, 99);
    // Four bytes hold only the length, so the refusal must come before the type has arrived.
    EXPECT_FALSE(framer.Feed(h.data(), 4)) << total;
    EXPECT_TRUE(framer.Broken());
    EXPECT_FALSE(framer.Next());
  }
  for (std::int32_t total : {8, 1024}) {
    up::UpdateFramer framer;
    auto bytes = Header(total, 99);
    bytes.resize(static_cast<std::size_t>(total));
    EXPECT_TRUE(framer.Feed(bytes.data(), bytes.size())) << total;
    EXPECT_TRUE(framer.Next()) << "an unknown type of any valid size is read whole";
  }
}

// The version needs only its field at 0; the other known types their size.
TEST(UpdateFramer, KnownTypesNeedTheirBodySize) {
  const struct {
    std::int32_t type;
    std::size_t size;
    bool orMore;
  } cases[] = {{up::upd_version_rep, 4, true},
               {up::upd_fileinfo_rep, 568, false},
               {up::upd_ftpinfo_rep, 200, false},
               {up::upd_serverinfo_rep, 56, false}};
  for (const auto& c : cases) {
    // For the 56-byte server body this tries 55, 56, 57 and 156, and only 56 fits. For the version
    // it tries 3, 4, 5 and 104, and only 3 is refused.
    for (std::size_t size : {c.size - 1, c.size, c.size + 1, c.size + 100}) {
      up::UpdateFramer framer;
      auto body = std::vector<std::uint8_t>(size, 0xAB);
      if (size >= 4) up::PutI32(body, 0, 77);
      const auto bytes = Msg(c.type, body);
      const bool fits = size == c.size || (c.orMore && size > c.size);
      EXPECT_EQ(framer.Feed(bytes.data(), bytes.size()), fits) << c.type << " body " << size;
      if (fits && c.type == up::upd_version_rep) {
        EXPECT_EQ(up::ParseVersion(framer.Next()->body), 77);
      }
    }
  }
}

TEST(UpdateFramer, MessagesBeforeABrokenOneStillCount) {
  auto bytes = Msg(up::upd_version_rep, up::I32Body(3));
  const auto bad = Header(2000, up::upd_version_rep);
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  up::UpdateFramer framer;
  EXPECT_FALSE(framer.Feed(bytes.data(), bytes.size()));
  auto m = framer.Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(up::ParseVersion(m->body), 3);
}

TEST(UpdateProtocol, TextsAreReadWithinTheirFields) {
  // Fields filled to the end without a NUL end at the field's end.
  std::vector<std::uint8_t> server(56, 'a');
  // Bytes 0 to 51 are the address and 52 to 55 the port, so reading the address must stop right
  // before the port.
  up::PutI32(server, 52, 1234);
  const auto info = up::ParseServerInfo(server);
  EXPECT_EQ(info.address, std::string(52, 'a'));
  EXPECT_EQ(info.port, 1234);

  std::vector<std::uint8_t> ftp(200, 'x');
  ftp[3] = 0;
  const auto account = up::ParseFtpInfo(ftp);
  EXPECT_EQ(account.host, "xxx");
  EXPECT_EQ(account.user, std::string(50, 'x'));
  EXPECT_EQ(account.password, std::string(50, 'x'));

  // The size would be negative as a signed 32-bit number, so it must stay unsigned both ways.
  const auto entry = up::ParseFileEntry(up::FileEntryBody("data/ui/", "a.bmx", 0xFFFFFFF0u));
  EXPECT_EQ(entry.folder, "data/ui/");
  EXPECT_EQ(entry.name, "a.bmx");
  EXPECT_EQ(entry.size, 0xFFFFFFF0u);
}

TEST(UpdateProtocol, BodiesLongerThan1016BytesAreNotBuilt) {
  // 1016 bytes and the 8 of the header make 1024, the largest total the framer takes.
  EXPECT_TRUE(up::BuildMessage(10, std::vector<std::uint8_t>(1016)));
  EXPECT_FALSE(up::BuildMessage(10, std::vector<std::uint8_t>(1017)));
}
