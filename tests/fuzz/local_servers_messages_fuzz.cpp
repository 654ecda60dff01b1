// The local servers' frame reader and both sessions on any bytes from a
// client: whole frames cut from the input go to a logged-in login session
// (ids below 100) or a game session in the world (the others). A second
// passes between frames, so the world's timed events run too.

#include <memory>
#include <string>

#include "client/core/crypt.h"
#include "client/net/protocol_game.h"
#include "client/net/protocol_login.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/local_servers/connection.h"
#include "tools/local_servers/game_session.h"
#include "tools/local_servers/login_session.h"
#include "tools/test_peer/test_peer.h"

namespace {

class NullOutbox : public local_servers::Outbox {
 public:
  void Send(std::uint16_t, const void*, std::size_t) override {}
  void Close(const std::string&) override {}
  const std::string& Name() const override { return name_; }

 private:
  std::string name_ = "fuzz";
};

const char* const kAccounts =
    "account tester test1234 1\ngroup 1 1 Main\nserver 1 101 20 1 0 Field\n"
    "character tester 101 1 1 Hero\n";

void Feed(local_servers::Session& s, std::uint16_t id, const std::vector<std::uint8_t>& body) {
  s.OnMessage(id, gBodyReader(body.data(), body.size()));
}

// A login session that has logged in and selected "Hero", and a game
// session in the world with it.
struct World {
  World()
      : log("", clock),
        shared(local_servers::Config{}, local_servers::AccountBook::Parse(kAccounts, nullptr), log, clock),
        login(shared, loginOut),
        game(shared, gameOut) {
    unsigned char* cipher = nullptr;
    std::size_t length = 0;
    const std::string password = "test1234";
    gCrypt().Encrypt("tester", reinterpret_cast<const unsigned char*>(password.data()), password.size(), &cipher,
                     &length);
    const auto ask = gLoginMsg::BuildPlayerInAsk("tester", cipher, length);
    delete[] cipher;
    Feed(login, 10, std::vector<std::uint8_t>(ask->begin(), ask->end()));
    const auto group = gLoginMsg::BuildSelectDbServerAsk(1);
    Feed(login, 20, std::vector<std::uint8_t>(group.begin(), group.end()));
    const auto list = gLoginMsg::BuildCharacterListAsk(101);
    Feed(login, 30, std::vector<std::uint8_t>(list.begin(), list.end()));
    const auto select = gLoginMsg::BuildSelectCharacterAsk("Hero");
    Feed(login, 36, std::vector<std::uint8_t>(select.begin(), select.end()));
    const auto enter = gGameMsg::BuildPlayerInAsk("tester", "Hero", 0);
    Feed(game, 119, std::vector<std::uint8_t>(enter.begin(), enter.end()));
  }

  plat::FakeClock clock;
  local_servers::ServerLog log;
  local_servers::Shared shared;
  NullOutbox loginOut, gameOut;
  local_servers::LoginSession login;
  local_servers::GameSession game;
};

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  Bytes seed;
  const auto add = [&](std::uint16_t id, const std::vector<std::uint8_t>& body) {
    const Bytes frame = test_peer::BuildFrame(id, static_cast<std::uint32_t>(seed.size()), body.data(), body.size());
    seed.insert(seed.end(), frame.begin(), frame.end());
  };
  const auto name = gLoginMsg::BuildAddCharacterAsk(2, "Second", 2);
  add(32, std::vector<std::uint8_t>(name.begin(), name.end()));
  add(39, {0x74, 0x27, 0, 0});
  add(117, {});  // ready: the area, then the timed events
  const auto move = gGameMsg::BuildMoveAsk(gGameMsg::MoveAsk{});
  add(101, std::vector<std::uint8_t>(move.begin(), move.end()));
  gGameMsg::MoveAsk east;
  east.toX = 2100;  // into the next cell: a refresh
  east.toZ = 1600;
  const auto walk = gGameMsg::BuildMoveAsk(east);
  add(101, std::vector<std::uint8_t>(walk.begin(), walk.end()));
  add(158, std::vector<std::uint8_t>(112, 'a'));
  add(214, {1, 0, 0, 0});
  WriteSeed(dir, "frames.bin", seed);
  // The helper bot's requests: a whisper, a search, the party and a game-master request.
  seed.clear();
  const auto bytes = [](const auto& body) { return std::vector<std::uint8_t>(body.begin(), body.end()); };
  add(160, bytes(gGameMsg::BuildWhisperAsk("Hero", "도우미", "hi")));
  add(206, bytes(gGameMsg::BuildWhisperTargetAsk("도우미")));
  add(208, bytes(gGameMsg::BuildPartyJoinReqAsk("Hero", "도우미")));
  add(220, bytes(gGameMsg::BuildPartyChatAsk("Hero", 1, "!hi")));
  add(212, bytes(gGameMsg::BuildPartyLeaveAsk(1, 2003)));
  add(158, bytes(gGameMsg::BuildChatMsgAsk(1, "Hero", "파티")));
  add(210, bytes(gGameMsg::BuildPartyJoinAnsAsk("도우미", "Hero", 1)));
  add(233, bytes(gGameMsg::BuildGMNoticeAsk(0, "x")));
  WriteSeed(dir, "helper.bin", seed);
  WriteSeed(dir, "bad_length.bin", Bytes{9, 0, 10, 0});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  local_servers::FrameReader reader;
  reader.Append(data, size);
  local_servers::FrameReader::Frame frame;
  while (reader.Next(frame) == local_servers::FrameReader::Status::Ready) {
    if (frame.id < 100)
      Feed(world.login, frame.id, frame.body);
    else
      Feed(world.game, frame.id, frame.body);
    world.clock.Advance(1000);
    world.login.Tick(world.clock.NowMs());
    world.game.Tick(world.clock.NowMs());
  }
  return 0;
}
