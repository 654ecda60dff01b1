// The dialog against a scripted update server on 127.0.0.1: the version
// exchange, failed connections, broken servers and the start button.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/tcp_stream.h"
#include "tests/updater/updater_fixture.h"
#include "tools/fake_update_server/fake_update_server.h"

namespace up = update_protocol;

namespace {

// A port on which nothing listens.
std::uint16_t ClosedPort() {
  // Port 0 lets the system choose a free port. The listener ends with this function, so a
  // connection to the returned port is refused unless another process takes it in the meantime.
  plat::TcpListener listener;
  listener.Listen("127.0.0.1", 0);
  return listener.Port();
}

}  // namespace

class UpdaterSession : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    ASSERT_TRUE(server.Start());
  }

  // A client stand-in that records its arguments and working folder; the
  // record appears whole, renamed into place once written.
  void InstallClientStandIn() {
    const std::string path = clientFolder + "client";
    // The record holds the working folder on its first line and then one argument on each line. It
    // is written beside the script itself, found through $0, so it turns up there whatever folder
    // the script was started in.
    std::ofstream(path) << "#!/bin/sh\nd=$(dirname \"$0\")\n"
                           "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"$d/started.tmp\"\n"
                           "mv \"$d/started.tmp\" \"$d/started.txt\"\n";
    // The stream above is a temporary and closes with its statement. Starting a file that is still
    // open for writing would fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  std::string WaitForClientStart() {
    const std::string path = clientFolder + "started.txt";
    // The result is not checked: if no record appears within 5 s, the returned text is empty and
    // the caller has to notice that.
    RunUntil([&] { return std::filesystem::exists(path); }, 5000);
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Server and dialog share the fixture's loop on one thread, so a test has to wait through
  // RunUntil or Settle; a blocking wait would stop both ends. As a member of the derived class,
  // the server is destroyed before the dialog and the loop.
  FakeUpdateServer server{loop};
};

TEST_F(UpdaterSession, EqualVersionsSendReadyAndAllowTheStart) {
  Store().SetDword("ClientVersion", 5);
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t installed) {
    EXPECT_EQ(installed, 5);
    s.Send(up::upd_version_rep, up::I32Body(5));
  });
  StartDialog(server.Port());
  // The loop has not run since the dialog was started, so no answer can have replaced this text
  // yet.
  EXPECT_EQ(view.Status(), "업데이트 서버에 접속중");
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  EXPECT_TRUE(dlg->UpToDate());
  EXPECT_EQ(view.Status(), "변경될 파일이 없습니다.(설치버전:5)");
  // The dialog can allow the start before its ready message has crossed the connection, so the
  // arrival needs its own wait.
  ASSERT_TRUE(RunUntil([&] { return server.Received().size() == 2; }));
  EXPECT_EQ(server.ReceivedTypes(), (std::vector<std::int32_t>{up::UPD_VERSION_ASK, up::UPD_READY_ASK}));

  // The game server with equal versions changes nothing in the settings.
  server.Send(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.9", 5000));
  ASSERT_TRUE(RunUntil([&] { return dlg->GameServerKnown(); }));
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 5u);
}

// The exchange pinned by bytes written out by hand, not by the program's
// own framer: the version question, the answers, and the ready message.
TEST_F(UpdaterSession, TheExchangeInKnownBytes) {
  using Bytes = std::vector<std::uint8_t>;
  // The two low bytes differ, 05 and then 01, so a wrong byte order would show.
  Store().SetDword("ClientVersion", 0x0105);
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    // The total includes the header: 8 + 568 = 576, or 0x0240, with the low byte sent first. In
    // the body the folder starts at 0, the name at 256 and the size at 512, and the 8 added to
    // each offset below skips the header.
    Bytes entry = {0x40, 0x02, 0, 0, 13, 0, 0, 0};  // 576 bytes, type 13
    entry.resize(576, 0);
    std::copy_n("data/ui", 7, entry.begin() + 8);
    std::copy_n("a.bmx", 5, entry.begin() + 8 + 256);
    entry[8 + 512] = 0x34, entry[8 + 513] = 0x12;  // 0x1234 bytes
    Bytes server = {0x40, 0, 0, 0, 19, 0, 0, 0};   // 64 bytes, type 19
    server.resize(64, 0);
    std::copy_n("10.1.2.3", 8, server.begin() + 8);
    // 0xA0 is 160 and 0x0F in the next byte is 15 * 256 = 3840, together 4000.
    server[8 + 52] = 0xA0, server[8 + 53] = 0x0F;  // port 4000
    s.SendRaw(entry);
    s.SendRaw(server);
    // The version comes last on purpose: the entry sent before it must still be in the list, and
    // only now can the dialog find the versions equal and send ready.
    s.SendRaw({0x0C, 0, 0, 0, 11, 0, 0, 0, 0x05, 0x01, 0, 0});  // the latest version is 0x0105
  });
  StartDialog(server.Port());
  // 24 bytes are two messages of 12, each a header and one 32-bit number.
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedBytes().size() >= 24; }));
  const Bytes expected = {0x0C, 0, 0, 0, 10, 0, 0, 0, 0x05, 0x01, 0, 0,   // version question, installed 0x0105
                          0x0C, 0, 0, 0, 18, 0, 0, 0, 0,    0,    0, 0};  // ready, the versions being equal
  EXPECT_EQ(server.ReceivedBytes(), expected);
  ASSERT_EQ(dlg->FileList().size(), 1u);
  EXPECT_EQ(dlg->FileList()[0].folder, "data/ui");
  EXPECT_EQ(dlg->FileList()[0].name, "a.bmx");
  EXPECT_EQ(dlg->FileList()[0].size, 0x1234u);
  EXPECT_TRUE(dlg->UpToDate());
  EXPECT_EQ(dlg->LatestVersion(), 0x0105);
}

TEST_F(UpdaterSession, DifferingVersionsWaitForTheDownload) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) { s.Send(up::upd_version_rep, up::I32Body(9)); });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->LatestVersion() == 9; }));
  // No installed version was stored, so it reads as 0.
  EXPECT_EQ(view.Status(), "Ver.0에서 Ver.9으로 업데이트");
  EXPECT_FALSE(dlg->StartAllowed());
  // The absence of a ready message can only be shown by giving it time to come.
  Settle();
  EXPECT_EQ(server.ReceivedTypes(), (std::vector<std::int32_t>{up::UPD_VERSION_ASK}));
}

TEST_F(UpdaterSession, AFailedConnectionIsReportedAndAllowsTheStart) {
  StartDialog(ClosedPort());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  EXPECT_EQ(view.Status(), "업데이트 서버에 접속 실패");
  // Being allowed to start is not the same as being up to date: after a failed connection the
  // start button works, but it asks the user first.
  EXPECT_FALSE(dlg->UpToDate());
}

TEST_F(UpdaterSession, AServerThatClosesBeforeTheVersionCountsAsAFailedConnection) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) { s.CloseClient(); });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  EXPECT_EQ(view.Status(), "업데이트 서버에 접속 실패");
}

TEST_F(UpdaterSession, BrokenFramingDropsTheConnection) {
  // total is what the header claims, body the number of bytes sent after it. The first two cases
  // break the limits on the length. In the last two the total is right, 8 + 3 = 11 and 8 + 567 =
  // 575, but the body is one byte too short for its type.
  const struct {
    const char* what;
    std::int32_t total;
    std::int32_t type;
    std::size_t body;
  } cases[] = {{"total below 8", 4, up::upd_version_rep, 0},
               {"total above 1024", 1025, 99, 1017},
               {"version body of 3 bytes", 11, up::upd_version_rep, 3},
               {"file entry of 567 bytes", 575, up::upd_fileinfo_rep, 567}};
  for (const auto& c : cases) {
    FakeUpdateServer bad(loop);
    ASSERT_TRUE(bad.Start());
    bad.OnVersionAsk([&](FakeUpdateServer& s, std::int32_t) {
      std::vector<std::uint8_t> bytes(8 + c.body);
      up::PutI32(bytes, 0, c.total);
      up::PutI32(bytes, 4, c.type);
      s.SendRaw(bytes);
    });
    view = FakeView{};
    StartDialog(bad.Port());
    // Connected() is also false before the dialog has connected. The one received message, the
    // version question, shows that a connection existed and was then dropped.
    ASSERT_TRUE(RunUntil([&] { return !bad.Connected() && bad.Received().size() == 1; })) << c.what;
    EXPECT_EQ(view.Status(), "업데이트 서버에 접속 실패") << c.what;
    EXPECT_TRUE(dlg->FileList().empty());
    // The dialog goes before its peer, which is destroyed at the end of this pass.
    dlg.reset();
  }
}

TEST_F(UpdaterSession, UnknownTypesAreReadWholeAndDropped) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    // If these 300 bytes were not skipped exactly, the next header would be read from the wrong
    // place and the version behind it lost. Version 0 equals the installed one, as none is stored.
    s.Send(77, std::vector<std::uint8_t>(300, 0xAB));
    s.Send(up::upd_version_rep, up::I32Body(0));
  });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  EXPECT_TRUE(dlg->UpToDate());
}

TEST_F(UpdaterSession, TheFileListHasAnUpperBound) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_version_rep, up::I32Body(2));
    // The loop includes the bound itself and so sends one entry too many. That one makes the
    // dialog drop the connection, while the list stays at its limit.
    for (std::size_t i = 0; i <= up::kMaxFileEntries; ++i)
      s.Send(up::upd_fileinfo_rep, up::FileEntryBody("d", "f" + std::to_string(i), 1));
  });
  StartDialog(server.Port());
  // The received question is required as well, because before the connection is made the server is
  // not connected either.
  ASSERT_TRUE(RunUntil([&] { return !server.Received().empty() && !server.Connected(); }, 60000));
  EXPECT_EQ(dlg->FileList().size(), up::kMaxFileEntries);
}

TEST_F(UpdaterSession, AccountOrServerBeforeTheVersionStartsNoDownload) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_fileinfo_rep, up::FileEntryBody("", "a", 1));
    s.Send(up::upd_ftpinfo_rep, up::FtpInfoBody("127.0.0.1", "u", "p"));
    s.Send(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.1", 4000));
  });
  Store().SetDword("ClientVersion", 3);
  StartDialog(server.Port());
  // The address is enough to allow the start even though no version came, but it must lead neither
  // to a download nor to a change of the stored version.
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  Settle();
  EXPECT_EQ(view.Status(), "업데이트 서버에 접속 성공");
  EXPECT_TRUE(view.boxes.empty()) << "no FTP connection was tried";
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 3u);
}

// The list is complete once the FTP account came; with the address there
// too and nothing listed, the new version is in place.
TEST_F(UpdaterSession, ADifferingVersionWithNothingToDownloadIsRecorded) {
  // No FTP server can be reached at this port, so recording the version must not depend on a login
  // when nothing is listed.
  Store().SetDword("FtpPort", ClosedPort());
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_version_rep, up::I32Body(4));
    s.Send(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.1", 4000));
    s.Send(up::upd_ftpinfo_rep, up::FtpInfoBody("127.0.0.1", "u", "p"));
  });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed() && Store().QueryDword("ClientVersion") == 4u; }));
}

// Entries may still follow an address that comes first.
TEST_F(UpdaterSession, AnAddressBeforeTheListRecordsNoVersion) {
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_version_rep, up::I32Body(4));
    s.Send(up::upd_serverinfo_rep, up::ServerInfoBody("10.0.0.1", 4000));
  });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  Settle();
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 0u);
}

namespace {

// The test looks only at what Send answers, so the events the socket reports are dropped.
struct IgnoringListener : CUpdateSocketListener {
  void OnSocketConnect(int) override {}
  void OnServerMessage(const up::Message&) override {}
  void OnSocketClosed() override {}
};

}  // namespace

// A send into a connection that the peer reset answers 0, as the socket
// call failed.
TEST(UpdateSocket, SendAfterASocketErrorAnswersZero) {
  plat::PollLoop loop;
  FakeUpdateServer server(loop);
  ASSERT_TRUE(server.Start());
  IgnoringListener listener;
  CUpdateSocket socket(loop, listener);
  ASSERT_EQ(socket.Connect("127.0.0.1", server.Port(), "127.0.0.1"), 1);
  // Both ends have to see the connection. The client may count as connected before the server has
  // accepted it, and CloseClient would then have nothing to close.
  ASSERT_TRUE(loop.RunUntil([&] { return socket.IsConnected() && server.Connected(); }, 5000));
  server.CloseClient();
  const auto body = up::I32Body(1);
  int answer = 1;
  // A first send into the closed connection can still succeed, as the peer answers with a reset
  // only after data arrives. The send is therefore repeated up to 50 times with 2 ms between,
  // about 100 ms in all. The loop does not run meanwhile, so the failure has to come from the send
  // itself and not from a close event.
  for (int i = 0; i < 50 && answer == 1; ++i) {
    answer = socket.Send(up::UPD_READY_ASK, static_cast<int>(body.size()), body.data());
    if (answer == 1) usleep(2000);  // the reset comes back over the loopback
  }
  EXPECT_EQ(answer, 0);
}

TEST_F(UpdaterSession, TheCommandLineHostIsUsedForThisRunOnly) {
  // Names under .invalid never resolve, so the exchange can succeed only through the host given on
  // the command line. The stored name must remain as it was.
  Store().SetString("IP", "no-such-host.invalid");
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) { s.Send(up::upd_version_rep, up::I32Body(0)); });
  StartDialog(server.Port(), "127.0.0.1");
  ASSERT_TRUE(RunUntil([&] { return dlg->UpToDate(); }));
  EXPECT_EQ(Store().QueryString("IP"), "no-such-host.invalid");
}

TEST_F(UpdaterSession, StartRunsTheClientWithTheGameServer) {
  InstallClientStandIn();
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_version_rep, up::I32Body(0));
    s.Send(up::upd_serverinfo_rep, up::ServerInfoBody("10.20.30.40", 4321));
  });
  StartDialog(server.Port());
  dlg->OnGameStart();  // before any event: nothing happens
  EXPECT_EQ(view.endResult, 0);
  // The two messages are the version question and ready; the address is awaited too because it
  // goes into the client's arguments.
  ASSERT_TRUE(RunUntil([&] { return dlg->GameServerKnown() && server.Received().size() == 2; }));
  dlg->OnGameStart();
  EXPECT_EQ(view.endResult, IDOK);
  EXPECT_TRUE(dlg->Ended());
  std::string expectedFolder = clientFolder;
  // pwd prints the folder without a closing slash, so the one in clientFolder is taken off.
  expectedFolder.pop_back();
  EXPECT_EQ(WaitForClientStart(), expectedFolder + "\n-start\n-ip:10.20.30.40\n-port:4321\n");
}

TEST_F(UpdaterSession, EqualVersionsWithoutAGameServerStartTheClientWithoutAnAddress) {
  InstallClientStandIn();
  server.OnVersionAsk([](FakeUpdateServer& s, std::int32_t) { s.Send(up::upd_version_rep, up::I32Body(0)); });
  StartDialog(server.Port());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  dlg->OnGameStart();
  EXPECT_NE(WaitForClientStart().find("\n-start\n"), std::string::npos);
  // An empty record would pass this check as well; the search for -start before it is what proves
  // that the client ran.
  EXPECT_EQ(WaitForClientStart().find("-ip"), std::string::npos);
}

TEST_F(UpdaterSession, AWaitingNewUpdaterIsSwappedInAndAsksForARestart) {
  InstallClientStandIn();
  std::ofstream(clientFolder + "updater") << "old";
  std::ofstream(clientFolder + "_updater") << "new";
  StartDialog(ClosedPort());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));
  dlg->OnGameStart();
  // A start after a failed connection would normally ask yes or no first. The restart notice is
  // the only box here, so the waiting updater is dealt with before that question.
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, "오르룬 업데이터를 다시 실행 하세요");
  EXPECT_EQ(view.endResult, IDOK);
  // A client would write its record from its own process, so it gets 300 ms before the missing
  // file counts as proof.
  Settle(300);
  EXPECT_FALSE(std::filesystem::exists(clientFolder + "started.txt")) << "the client is not started";
  EXPECT_TRUE(std::filesystem::exists(clientFolder + "_tmp"));
}

TEST_F(UpdaterSession, AFailedUpdateAsksBeforeStartingWithTheFallbackServer) {
  InstallClientStandIn();
  Store().SetString("FallbackGameAddress", "192.0.2.7");
  StartDialog(ClosedPort());
  ASSERT_TRUE(RunUntil([&] { return dlg->StartAllowed(); }));

  view.answers = {IDNO};
  dlg->OnGameStart();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].caption, "오르룬");
  // The low four bits of the type select the buttons; icon flags lie above them and are masked
  // out.
  EXPECT_EQ(view.boxes[0].type & 0xF, MB_YESNO);
  EXPECT_EQ(view.endResult, 0) << "No keeps the window";

  // The second press asks again, and it needs a planned answer of its own because the view
  // declines an unplanned question.
  view.answers = {IDYES};
  dlg->OnGameStart();
  EXPECT_EQ(view.endResult, IDOK);
  // The test sets no port, so 3333 is the one the updater supplies along with the fallback
  // address.
  EXPECT_NE(WaitForClientStart().find("-ip:192.0.2.7\n-port:3333\n"), std::string::npos);
}

TEST_F(UpdaterSession, ExitBeforeTheTimerConnectsToNothing) {
  Store().SetDword("PORT", server.Port());
  // The dialog is made by hand because StartDialog calls OnTimer itself and would connect at once.
  dlg = std::make_unique<CUpdaterDlg>(view, loop);
  dlg->OnInitDialog();
  dlg->OnCancel();
  EXPECT_EQ(view.endResult, IDCANCEL);
  // The wait is longer than the one-second timer, so a timer that survived OnCancel would fire
  // within it and show up as a connection.
  Settle(1300);
  EXPECT_FALSE(server.Connected());
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(UpdaterSession, OptionsAreWrittenOnlyWhenConfirmed) {
  Store().SetDword("Graphic", 1);
  // The same edit runs on both calls and only the confirmation differs: the first call must
  // discard the 3 and leave 1 stored, the second must write it.
  view.optionEdit = [](COptionDlg& d) { d.resolution = 3; };
  view.optionConfirm = false;
  StartDialog(ClosedPort());
  dlg->OnOption();
  EXPECT_EQ(view.shownResolution, 1);
  EXPECT_EQ(Store().QueryDword("Graphic"), 1u);
  view.optionConfirm = true;
  dlg->OnOption();
  EXPECT_EQ(Store().QueryDword("Graphic"), 3u);
}
