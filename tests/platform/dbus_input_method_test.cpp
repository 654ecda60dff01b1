// The platform's IBus and fcitx5 clients as the game asks them (through
// BoundedInputMethod), against a private dbus-daemon and a stand-in input
// method on it: commits, preedits and handed-back keys in their order, a
// method that goes away or never answers, a signal of another sender.

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bounded_input_method.h"
#include "platform/fcitx_client.h"
#include "platform/ibus_client.h"
#include "tests/support/input_method_signals.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using plat::BoundedInputMethod;
using plat::ImeEvent;
using plat::KeyAnswer;
using Clock = std::chrono::steady_clock;

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Asks `done` every 5 ms until it holds or `ms` passed.
template <class Done>
bool Within(int ms, Done done) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (MsSince(start) > ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A dbus-daemon of the test's own, its socket in the test's folder.
class PrivateBus {
 public:
  explicit PrivateBus(const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string listen = "--address=unix:dir=" + folder;
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address", listen.c_str(), nullptr};
    if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    pollfd p{out[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

DBusConnection* Join(const std::string& address) {
  DBusConnection* c = dbus_connection_open_private(address.c_str(), nullptr);
  if (c && !dbus_bus_register(c, nullptr)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return nullptr;
  }
  return c;
}

void Leave(DBusConnection* c) {
  if (!c) return;
  dbus_connection_close(c);
  dbus_connection_unref(c);
}

// What one client kind is on the bus, for the stand-in.
struct MethodKind {
  const char* name;
  const char* service;
  const char* interface;
  const char* context;
  const char* contextInterface;
  bool ibus;
};

const MethodKind kIbus{"ibus",
                       "org.freedesktop.IBus",
                       "org.freedesktop.IBus",
                       "/org/freedesktop/IBus/InputContext_1",
                       "org.freedesktop.IBus.InputContext",
                       true};
const MethodKind kFcitx{"fcitx5",
                        "org.freedesktop.portal.Fcitx",
                        "org.fcitx.Fcitx.InputMethod1",
                        "/org/freedesktop/portal/inputcontext/1",
                        "org.fcitx.Fcitx.InputContext1",
                        false};

// What the stand-in sends: a commit, a preedit or a key handed back.
struct Sent {
  enum class Kind { kCommit, kPreedit, kForward } kind;
  std::string utf8;
  std::uint32_t keysym = 0;
};

// A stand-in input method on the bus: the service and one context of the
// kind, each press answered as scripted (what it sends first, whether it
// used the key, or no answer until Release), every other call answered at
// once, releases let through. A reset commits what it shows after its
// answer, as ibus-hangul does.
class StandIn {
 public:
  struct Answer {
    std::vector<Sent> sent;
    bool used = true;
    bool never = false;  // no answer until Release
  };

  StandIn(const std::string& address, const MethodKind& kind) : kind_(kind), connection_(Join(address)) {
    if (!connection_) return;
    dbus_bus_request_name(connection_, kind_.service, DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr);
    dbus_connection_add_filter(connection_, &StandIn::Filter, this, nullptr);
    thread_ = std::thread([this] { Serve(); });
  }
  ~StandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (held_) dbus_message_unref(held_);
    Leave(connection_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  bool Ready() const { return connection_ != nullptr; }
  void Script(Answer answer) {
    const std::lock_guard<std::mutex> lock(lock_);
    script_.push_back(std::move(answer));
  }
  // Sends now, as between keys.
  void Send(Sent sent) {
    const std::lock_guard<std::mutex> lock(lock_);
    toSend_.push_back(std::move(sent));
  }
  // Answers the key it held back: used.
  void Release() { release_ = true; }
  int Resets() const { return resets_; }
  std::vector<std::uint32_t> Pressed() {
    const std::lock_guard<std::mutex> lock(lock_);
    return pressed_;
  }

 private:
  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* message, void* self) {
    return static_cast<StandIn*>(self)->Take(message);
  }

  void Serve() {
    while (!stop_ && dbus_connection_read_write_dispatch(connection_, 5)) {
      std::deque<Sent> now;
      {
        const std::lock_guard<std::mutex> lock(lock_);
        now.swap(toSend_);
      }
      for (const Sent& sent : now) Emit(sent);
      if (release_.exchange(false) && held_) {
        Reply(held_, true);
        dbus_message_unref(held_);
        held_ = nullptr;
      }
    }
  }

  DBusMessage* Signal(const Sent& sent) const {
    using namespace testing_support;
    const char* text = sent.utf8.c_str();
    switch (sent.kind) {
      case Sent::Kind::kCommit:
        return kind_.ibus ? IbusCommit(kind_.context, kind_.contextInterface, text)
                          : FcitxCommit(kind_.context, kind_.contextInterface, text);
      case Sent::Kind::kPreedit:
        return kind_.ibus ? IbusPreedit(kind_.context, kind_.contextInterface, text, !sent.utf8.empty())
                          : FcitxPreedit(kind_.context, kind_.contextInterface, text);
      case Sent::Kind::kForward: break;
    }
    return kind_.ibus ? IbusForward(kind_.context, kind_.contextInterface, sent.keysym, 28, 1u << 25)
                      : FcitxForward(kind_.context, kind_.contextInterface, sent.keysym, 0, false);
  }

  void Emit(const Sent& sent) {
    if (sent.kind == Sent::Kind::kPreedit) shows_ = sent.utf8;
    DBusMessage* m = Signal(sent);
    dbus_connection_send(connection_, m, nullptr);
    dbus_message_unref(m);
  }

  void Reply(DBusMessage* call, bool used) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    const dbus_bool_t b = used ? TRUE : FALSE;
    dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &b, DBUS_TYPE_INVALID);
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
  }

  // CreateInputContext's answer: the context's path (and fcitx's uuid).
  void ReplyContext(DBusMessage* call) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter args, uuid;
    dbus_message_iter_init_append(reply, &args);
    const char* path = kind_.context;
    dbus_message_iter_append_basic(&args, DBUS_TYPE_OBJECT_PATH, &path);
    if (!kind_.ibus) {
      dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "y", &uuid);
      dbus_message_iter_close_container(&args, &uuid);
    }
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
  }

  void ReplyEmpty(DBusMessage* call) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
  }

  // A key's call: IBus (keysym, code, state with the release bit), fcitx
  // (keysym, code, state, release, time).
  void TakeKey(DBusMessage* call) {
    DBusMessageIter args;
    dbus_uint32_t keysym = 0, code = 0, state = 0;
    dbus_bool_t release = FALSE;
    dbus_message_iter_init(call, &args);
    dbus_message_iter_get_basic(&args, &keysym);
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &code);
    dbus_message_iter_next(&args);
    dbus_message_iter_get_basic(&args, &state);
    if (!kind_.ibus && dbus_message_iter_next(&args)) dbus_message_iter_get_basic(&args, &release);
    const bool press = kind_.ibus ? (state & (1u << 30)) == 0 : !release;
    Answer answer;
    answer.used = false;
    {
      const std::lock_guard<std::mutex> lock(lock_);
      if (press) pressed_.push_back(keysym);
      if (press && !script_.empty()) {
        answer = std::move(script_.front());
        script_.pop_front();
      }
    }
    for (const Sent& sent : answer.sent) Emit(sent);
    if (answer.never) {
      held_ = dbus_message_ref(call);
      return;
    }
    Reply(call, answer.used);
  }

  void TakeReset() {
    ++resets_;
    if (shows_.empty()) return;
    Emit({Sent::Kind::kCommit, shows_});
    Emit({Sent::Kind::kPreedit, ""});
  }

  DBusHandlerResult Take(DBusMessage* m) {
    if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const std::string member = dbus_message_get_member(m);
    if (member == "CreateInputContext")
      ReplyContext(m);
    else if (member == "ProcessKeyEvent")
      TakeKey(m);
    else if (member == "Destroy" || member == "DestroyIC")
      return DBUS_HANDLER_RESULT_HANDLED;
    else {
      ReplyEmpty(m);
      if (member == "Reset") TakeReset();
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  const MethodKind& kind_;
  DBusConnection* connection_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, release_{false};
  std::atomic<int> resets_{0};
  std::mutex lock_;
  std::deque<Answer> script_;
  std::deque<Sent> toSend_;
  std::vector<std::uint32_t> pressed_;
  DBusMessage* held_ = nullptr;  // the key not answered yet
  std::string shows_;            // its last preedit
};

plat::RawKey Press(std::uint32_t keysym, std::uint32_t keycode) {
  plat::RawKey key;
  key.keysym = keysym;
  key.keycode = keycode;
  return key;
}

class DbusInputMethod : public testing::TestWithParam<const MethodKind*> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start (tools/setup.sh)";
    setenv("IBUS_ADDRESS", bus_.Address().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    standIn_ = std::make_unique<StandIn>(bus_.Address(), Kind());
    ASSERT_TRUE(standIn_->Ready());
  }

  const MethodKind& Kind() const { return *GetParam(); }

  std::unique_ptr<BoundedInputMethod> Client() const {
    if (Kind().ibus) return std::make_unique<BoundedInputMethod>(std::make_unique<plat::IbusClient>());
    return std::make_unique<BoundedInputMethod>(std::make_unique<plat::FcitxClient>());
  }

  // A client that is connected, or null.
  std::unique_ptr<BoundedInputMethod> Connected() const {
    auto client = Client();
    client->Connect();
    return Within(10000, [&] { return client->Connected(); }) ? std::move(client) : nullptr;
  }

  // What became of a key once the client knows, and what came with it.
  static KeyAnswer Answer(BoundedInputMethod& client, const plat::RawKey& key, std::vector<ImeEvent>* events) {
    KeyAnswer answer = client.ProcessKey(key, events);
    Within(10000, [&] {
      return answer != KeyAnswer::kAwaited || (answer = client.AwaitedKey(events)) != KeyAnswer::kAwaited;
    });
    return answer;
  }

  // What the client took between keys until `last` came (nothing past it).
  static std::vector<ImeEvent> PollUntil(BoundedInputMethod& client, const std::string& last) {
    std::vector<ImeEvent> events;
    Within(10000, [&] {
      client.Poll(&events);
      return !events.empty() && events.back().utf8 == last;
    });
    return events;
  }

  testing_support::TempDir dir_;
  PrivateBus bus_{dir_.Path()};
  std::unique_ptr<StandIn> standIn_;
};

INSTANTIATE_TEST_SUITE_P(Clients, DbusInputMethod, testing::Values(&kIbus, &kFcitx),
                         [](const testing::TestParamInfo<const MethodKind*>& info) {
                           return std::string(info.param->ibus ? "Ibus" : "Fcitx");
                         });

constexpr char kGa[] = "\xea\xb0\x80", kNa[] = "\xeb\x82\x98";  // 가, 나
constexpr std::uint32_t kReturn = 0xff0d;

}  // namespace

// A preedit, then a commit with a key handed back, in the order the method
// sent them before its answer; a commit between keys.
TEST_P(DbusInputMethod, WhatTheMethodSendsComesInItsOrderWithTheKeysAnswer) {
  auto client = Connected();
  ASSERT_NE(client, nullptr);
  standIn_->Script({{{Sent::Kind::kPreedit, kGa}}});
  standIn_->Script({{{Sent::Kind::kPreedit, ""}, {Sent::Kind::kCommit, kGa}, {Sent::Kind::kForward, "", kReturn}}});
  std::vector<ImeEvent> events;
  EXPECT_EQ(Answer(*client, Press('r', 27), &events), KeyAnswer::kUsed);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ImeEvent::Kind::kPreedit);
  EXPECT_EQ(events[0].utf8, kGa);

  events.clear();
  EXPECT_EQ(Answer(*client, Press(kReturn, 36), &events), KeyAnswer::kUsed);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, ImeEvent::Kind::kPreedit);
  EXPECT_EQ(events[0].utf8, "");
  EXPECT_EQ(events[1].kind, ImeEvent::Kind::kCommit);
  EXPECT_EQ(events[1].utf8, kGa);
  EXPECT_EQ(events[2].kind, ImeEvent::Kind::kForward);
  EXPECT_EQ(events[2].key.keysym, kReturn);
  EXPECT_TRUE(events[2].key.press);

  events.clear();
  EXPECT_EQ(Answer(*client, Press('a', 38), &events), KeyAnswer::kPassed);  // nothing scripted: let through
  EXPECT_TRUE(events.empty());
  standIn_->Send({Sent::Kind::kCommit, kNa});
  events = PollUntil(*client, kNa);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ImeEvent::Kind::kCommit);
  EXPECT_EQ(standIn_->Pressed(), (std::vector<std::uint32_t>{'r', kReturn, 'a'}));
}

// Any program on the bus may send a signal on the context's path and
// interface: only the method's own count.
TEST_P(DbusInputMethod, ASignalOfAnotherSenderIsRefused) {
  auto client = Connected();
  ASSERT_NE(client, nullptr);
  DBusConnection* other = Join(bus_.Address());
  ASSERT_NE(other, nullptr);
  DBusMessage* forged = Kind().ibus ? testing_support::IbusCommit(Kind().context, Kind().contextInterface, "forged")
                                    : testing_support::FcitxCommit(Kind().context, Kind().contextInterface, "forged");
  dbus_connection_send(other, forged, nullptr);
  dbus_message_unref(forged);
  // The bus took the forged signal before this answer, so before the method's below.
  DBusMessage* ping = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus.Peer", "Ping");
  DBusMessage* pong = dbus_connection_send_with_reply_and_block(other, ping, 5000, nullptr);
  dbus_message_unref(ping);
  if (pong) dbus_message_unref(pong);
  standIn_->Send({Sent::Kind::kCommit, kNa});
  const std::vector<ImeEvent> events = PollUntil(*client, kNa);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].utf8, kNa);
  Leave(other);
}

// A method that goes away mid-syllable: the next key cannot be answered
// (the game commits what was shown and lets the key act), and the client
// finds the method again when one comes back.
TEST_P(DbusInputMethod, AMethodThatGoesAwayIsFoundAgainWhenItComesBack) {
  auto client = Connected();
  ASSERT_NE(client, nullptr);
  standIn_.reset();
  std::vector<ImeEvent> events;
  EXPECT_EQ(Answer(*client, Press('r', 27), &events), KeyAnswer::kUnanswered);
  EXPECT_TRUE(Within(2000, [&] { return !client->Connected(); }));
  EXPECT_EQ(client->ProcessKey(Press('k', 45), &events), KeyAnswer::kPassed);

  standIn_ = std::make_unique<StandIn>(bus_.Address(), Kind());
  ASSERT_TRUE(Within(BoundedInputMethod::kRetryMs + 8000, [&] {
    client->Poll(&events);
    return client->Connected();
  }));
  standIn_->Script({{{Sent::Kind::kPreedit, kGa}}});
  EXPECT_EQ(Answer(*client, Press('r', 27), &events), KeyAnswer::kUsed);
}

// A method that takes a key and never answers holds no call longer than
// the wait's bound: the key is left unanswered at the answer's bound,
// keys pass at once after it, and when the late answer comes the method
// is reset and answers again. Neither the late answer's preedit nor the
// reset's commit of it comes through: that key acted without the method.
TEST_P(DbusInputMethod, AMethodThatNeverAnswersHoldsNoCallPastTheBound) {
  auto client = Connected();
  ASSERT_NE(client, nullptr);
  standIn_->Script({{{Sent::Kind::kPreedit, kGa}}, true, true});
  std::vector<ImeEvent> events;
  Clock::time_point start = Clock::now();
  KeyAnswer answer = client->ProcessKey(Press('r', 27), &events);
  // A sanitizer build on a loaded machine may be late by a few time slices.
  constexpr int kSlackMs = 50;
  EXPECT_LE(MsSince(start), BoundedInputMethod::kWaitMs + kSlackMs);
  EXPECT_EQ(answer, KeyAnswer::kAwaited);
  int longestMs = 0;
  while (answer == KeyAnswer::kAwaited && MsSince(start) < 10000) {
    const Clock::time_point asked = Clock::now();
    answer = client->AwaitedKey(&events);
    longestMs = std::max(longestMs, static_cast<int>(MsSince(asked)));
    std::this_thread::sleep_for(std::chrono::milliseconds(BoundedInputMethod::kWindowMs));
  }
  EXPECT_EQ(answer, KeyAnswer::kUnanswered);
  EXPECT_GE(MsSince(start), BoundedInputMethod::kAnswerBoundMs);
  EXPECT_LE(longestMs, BoundedInputMethod::kWaitMs + kSlackMs);
  EXPECT_FALSE(client->Connected());
  start = Clock::now();
  EXPECT_EQ(client->ProcessKey(Press('k', 45), &events), KeyAnswer::kPassed);
  EXPECT_LE(MsSince(start), kSlackMs);

  standIn_->Release();
  events.clear();
  ASSERT_TRUE(Within(10000, [&] {
    client->Poll(&events);
    return client->Connected();
  }));
  EXPECT_TRUE(Within(10000, [&] { return standIn_->Resets() > 0; }));
  standIn_->Script({{{Sent::Kind::kPreedit, kNa}}});
  // The stand-in sent the reset's commit before this key's answer.
  EXPECT_EQ(Answer(*client, Press('s', 39), &events), KeyAnswer::kUsed);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().utf8, kNa);
  for (const ImeEvent& event : events) EXPECT_NE(event.utf8, kGa);
}

// A message larger than the bound drops the connection: nothing of it is
// taken.
TEST_P(DbusInputMethod, AnOversizedMessageDropsTheConnection) {
  auto client = Connected();
  ASSERT_NE(client, nullptr);
  standIn_->Send({Sent::Kind::kCommit, std::string(plat::DbusInputContext::kMaxMessageBytes + 1, 'a')});
  std::vector<ImeEvent> events;
  EXPECT_TRUE(Within(10000, [&] {
    client->Poll(&events);
    return !client->Connected();
  }));
  EXPECT_TRUE(events.empty());
}

// A bus that takes the connection and never says a word: connecting, the
// keys and the end hold nothing up.
TEST(DbusInputMethodHung, ABusThatNeverAnswersHoldsNothingUp) {
  testing_support::TempDir dir;
  const std::string path = dir / "silent";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  ASSERT_EQ(listen(listener, 16), 0);
  setenv("IBUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
  const Clock::time_point start = Clock::now();
  {
    BoundedInputMethod client(std::make_unique<plat::IbusClient>());
    EXPECT_FALSE(client.Connect());
    std::vector<ImeEvent> events;
    EXPECT_EQ(client.ProcessKey(Press('r', 27), &events), KeyAnswer::kPassed);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the thread is inside its Hello
    EXPECT_FALSE(client.Connected());
  }
  EXPECT_LE(MsSince(start), 1500);
  close(listener);
}
