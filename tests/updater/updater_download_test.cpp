// Whole downloads: the dialog against a scripted update server and a real
// FTP server, both on 127.0.0.1.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/log_lines.h"
#include "tests/updater/updater_fixture.h"
#include "tools/fake_update_server/fake_update_server.h"
#include "tools/fake_update_server/ftp_test_server.h"

namespace up = update_protocol;
namespace fs = std::filesystem;
using Entry = up::UPDATE_FILE_ENTRY;

namespace {

// A linear congruential generator fills the string, so the same size and seed give the same bytes
// in each run. The unsigned state wraps on overflow. Bits 16 to 23 are used because the lowest
// bits of such a generator repeat after a few steps.
std::string Bytes(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& c : out) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return out;
}

// False for a missing file as well as for one without the owner's execute bit.
bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

}  // namespace

class UpdaterDownload : public UpdaterFixture {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so neither the base fixture nor the test body runs.
    if (!FtpTestServer::Available()) GTEST_SKIP() << "/usr/bin/python3 with pyftpdlib is needed";
    UpdaterFixture::SetUp();
    ftpRoot = dir / "ftp";
    fs::create_directories(ftpRoot);
    // Installed version 1 against latest version 2 puts the dialog on the download path; equal
    // versions would lead straight to the ready message.
    Store().SetDword("ClientVersion", 1);
    script.latest = 2;
    script.ftpUser = "patch";
    script.ftpPassword = "s3cret";
    script.gameAddress = "10.0.0.5";
    script.gamePort = 4500;
  }

  // A file on the FTP server and its entry in the list.
  void Serve(const std::string& folder, const std::string& name, const std::string& bytes) {
    // Folding the path removes the doubled slash that an empty folder or a closing slash leaves,
    // as in ftp//client. The list entry keeps the folder as written, so the updater has to cope
    // with the raw form.
    const fs::path path = fs::path(ftpRoot + "/" + folder + "/" + name).lexically_normal();
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    script.files.push_back(Entry{folder, name, static_cast<std::uint32_t>(bytes.size())});
  }

  // The account is fixed here and not taken from the script, so a test can make the login fail by
  // changing only the script. Call this before Run, so that the port is in the settings when the
  // dialog is made.
  void StartFtp(bool allowActive = true, unsigned sendLimit = 0) {
    ASSERT_TRUE(ftp.Start(ftpRoot, "patch", "s3cret", allowActive, sendLimit));
    Store().SetDword("FtpPort", ftp.Port());
  }

  // One run of the updater up to the point where `done` holds.
  void Run(const std::function<bool()>& done, int timeoutMs = 30000) {
    // Each run gets a new server, so Sent looks only at this run's messages. A ready message left
    // from an earlier run would end the wait at once.
    server = std::make_unique<FakeUpdateServer>(loop);
    ASSERT_TRUE(server->Start());
    server->OnVersionAsk([this](FakeUpdateServer& s, std::int32_t) { s.Answer(script); });
    StartDialog(server->Port());
    ASSERT_TRUE(RunUntil(done, timeoutMs)) << "status: " << plat::Cp949ToUtf8(view.Status()) << Boxes();
  }

  std::string Boxes() const {
    std::string out;
    for (const auto& b : view.boxes) out += "\nbox: " + plat::Cp949ToUtf8(b.text);
    return out;
  }

  bool Sent(std::int32_t type) const {
    if (!server) return false;
    for (auto t : server->ReceivedTypes())
      if (t == type) return true;
    return false;
  }

  std::string Local(const std::string& relative) const { return clientFolder + relative; }

  std::string ftpRoot;
  FtpTestServer ftp;
  FakeUpdateServer::Script script;
  std::unique_ptr<FakeUpdateServer> server;
};

class UpdaterDownloadMode : public UpdaterDownload, public ::testing::WithParamInterface<bool> {};

TEST_P(UpdaterDownloadMode, EveryListedFileArrivesByteForByte) {
  const bool passive = GetParam();
  Store().SetDword("PASSIVE", passive ? 1 : 0);
  // The entries cover the forms a folder can take: empty, with a closing slash, nested without
  // one, and with a leading slash that must still end up inside the client folder. The empty file
  // checks that zero bytes also count as a finished download.
  Serve("", "client", Bytes(3000, 1));
  Serve("data/ui/", "a.bmx", Bytes(300000, 2));
  Serve("data/deep/er", "b.bin", Bytes(70001, 3));
  Serve("", "empty.txt", "");
  Serve("/top", "c.txt", Bytes(10, 4));
  // Passive runs against a server that refuses active mode, so the mode is proven.
  StartFtp(/*allowActive=*/!passive);
  Run([&] { return Sent(up::UPD_READY_ASK); });

  EXPECT_EQ(view.Status(), "업데이트를 완료했습니다.");
  EXPECT_TRUE(dlg->StartAllowed());
  EXPECT_EQ(server->ReceivedTypes(),
            (std::vector<std::int32_t>{up::UPD_VERSION_ASK, up::UPD_COMPLETE_ASK, up::UPD_READY_ASK}));
  for (const auto& e : script.files) {
    // A folder with a closing slash gives data/ui//a.bmx here, which names the same file, since
    // repeated slashes count as one in a path.
    const std::string relative = (e.folder.empty() ? "" : e.folder + "/") + e.name;
    std::ifstream in(fs::path(ftpRoot + "/" + relative).lexically_normal(), std::ios::binary);
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    std::ifstream got(Local(relative), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), expected) << relative;
    EXPECT_FALSE(fs::exists(Local(relative) + ".part"));
  }
  // The client has to be executable because the updater starts it; a data file must not become so.
  EXPECT_TRUE(Executable(Local("client")));
  EXPECT_FALSE(Executable(Local("data/ui/a.bmx")));
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 2u);
  // These two settings name the entry at which a later run resumes, so a finished run must leave
  // them empty.
  EXPECT_EQ(Store().QueryString("DownFolder"), "");
  EXPECT_EQ(Store().QueryString("DownFile"), "");
  // The listed sizes add up to 3000 + 300000 + 70001 + 0 + 10 = 373011. Done and total must agree
  // at the end, and the empty file is one of the five counted.
  const std::string total = std::to_string(dlg->TotalSize());
  EXPECT_EQ(view.texts[updater_controls::IDC_TOTAL_BYTES], total + " / " + total);
  EXPECT_EQ(view.texts[updater_controls::IDC_FILE_COUNT], "5 / 5");
  EXPECT_EQ(view.positions[updater_controls::IDC_PROGRESS_TOTAL], dlg->TotalSize());
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdaterDownloadMode, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_F(UpdaterDownload, ARefusedActiveModeIsRetriedOnceInPassiveMode) {
  Store().SetDword("PASSIVE", 0);
  Serve("", "a", Bytes(5000, 5));
  StartFtp(/*allowActive=*/false);
  Run([&] { return Sent(up::UPD_READY_ASK); });
  // The switch to passive mode happens without a message to the user.
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(fs::file_size(Local("a")), 5000u);
}

TEST_F(UpdaterDownload, ARefusedLoginIsReported) {
  Serve("", "a", "x");
  // The FTP server is still started with the other password, so the login from the script is
  // refused.
  script.ftpPassword = "wrong";
  StartFtp();
  Run([&] { return view.Status() == "자동 패치 FTP서버 접속에 실패했습니다."; });
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, "FTP접속 실패입니다.");
  EXPECT_EQ(view.boxes[0].caption, "-_-;;");
  EXPECT_EQ(view.Status(), "자동 패치 FTP서버 접속에 실패했습니다.");
  EXPECT_FALSE(fs::exists(Local("a")));
}

TEST_F(UpdaterDownload, AMissingFileAsksToRetry) {
  Serve("", "a", Bytes(100, 6));
  // This entry is listed but has no file on the server, so its fetch ends in the FTP reply 550,
  // whose number appears in the box.
  script.files.push_back(Entry{"data", "gone.bin", 10});
  StartFtp();
  view.answers = {IDOK, IDCANCEL};  // retry once, then give up
  Run([&] { return view.Status() == "파일 업데이트 오류 발생 되었습니다."; });
  // One box for each attempt: IDOK to the first starts the second attempt, and IDCANCEL to the
  // next ends the run.
  ASSERT_EQ(view.boxes.size(), 2u);
  for (const auto& b : view.boxes) {
    EXPECT_EQ(b.text, "gone.bin - 550오류\n다시 시도하시겠습니다");
    EXPECT_EQ(b.caption, "오류 발생");
  }
  EXPECT_EQ(view.Status(), "파일 업데이트 오류 발생 되었습니다.");
  EXPECT_EQ(fs::file_size(Local("a")), 100u);
  EXPECT_FALSE(fs::exists(Local("data/gone.bin")));
  // The file that did arrive stays, but the update does not count as done: no completion message
  // is sent and the installed version remains 1.
  EXPECT_FALSE(Sent(up::UPD_COMPLETE_ASK));
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 1u);
}

TEST_F(UpdaterDownload, AFileOfTheWrongSizeStopsAndReplacesNothing) {
  StartFtp();
  const struct {
    const char* what;
    std::size_t served;
    bool last;
    const char* status;
  } cases[] = {
      {"short, more to come", 600, false, "파일 갱신 오류 발생/다시 접속 시도하세요"},
      {"short, last", 600, true, "파일 갱신 문제 발생/재시도 하세요"},
      {"long, last", 1400, true, "파일 갱신 문제 발생/재시도 하세요"},
  };
  for (const auto& c : cases) {
    script.files.clear();
    Serve("", "a", Bytes(c.served, 7));
    // Serve records the true size, so the false one is set afterwards: the list says 1000 while
    // the server holds 600 or 1400 bytes.
    script.files.back().size = 1000;
    // An entry after the faulty file selects the first status text; without one the faulty file is
    // the last and the other text is due.
    if (!c.last) Serve("", "b", "bbb");
    // The old copy must survive the failed download, which it does only if the received bytes are
    // kept apart from it until their size has been checked.
    std::ofstream(Local("a"), std::ios::binary) << "good old file";
    fs::remove(Local("b"));
    // The second and third cases expect the same text, so a status left from the case before would
    // satisfy the wait before anything was downloaded.
    view = FakeView{};
    const std::string expected = c.status;
    Run([&] { return view.Status() == expected; });
    Settle();
    EXPECT_EQ(view.Status(), expected) << c.what;
    std::ifstream in(Local("a"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "good old file") << c.what;
    EXPECT_FALSE(fs::exists(Local("a.part"))) << c.what;
    EXPECT_FALSE(fs::exists(Local("b"))) << c.what;
    EXPECT_FALSE(Sent(up::UPD_COMPLETE_ASK)) << c.what;
    // The dialog goes before the next pass clears the view and replaces the server, so it cannot
    // write into the one or react to the loss of the other.
    dlg.reset();
  }
}

TEST_F(UpdaterDownload, AnInterruptedDownloadResumesAtTheRecordedEntry) {
  Serve("", "first.bin", Bytes(20000, 8));
  Serve("data", "second.bin", Bytes(400000, 9));
  Serve("data", "third.bin", Bytes(3000, 10));
  StartFtp(true, /*sendLimit=*/100000);
  // Index 1 is second.bin, and first.bin accounts for 20000 bytes. More than that means that part
  // of second.bin has come, so the kill falls inside its transfer.
  Run([&] { return dlg->CurrentIndex() == 1 && dlg->AllBytes() > 20000; });
  ftp.Kill();
  ASSERT_TRUE(RunUntil([&] { return view.Status() == "FTP서버 연결 종료/재실행 하세요"; }));
  // Handlers still queued behind the lost connection get time to run, so one that overwrites the
  // status would be noticed.
  Settle();
  EXPECT_EQ(view.Status(), "FTP서버 연결 종료/재실행 하세요") << "the lost connection's own text stays";
  EXPECT_EQ(Store().QueryString("DownFolder"), "data");
  EXPECT_EQ(Store().QueryString("DownFile"), "second.bin");
  EXPECT_FALSE(fs::exists(Local("data/second.bin")));
  EXPECT_FALSE(fs::exists(Local("data/second.bin.part")));
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 1u) << "the next run asks again";
  dlg.reset();

  // The next run starts at the second entry and counts the first as done.
  fs::remove(Local("first.bin"));
  view = FakeView{};
  StartFtp();
  Run([&] { return Sent(up::UPD_READY_ASK); });
  EXPECT_EQ(view.Status(), "업데이트를 완료했습니다.");
  EXPECT_FALSE(fs::exists(Local("first.bin")));
  // The run resumes at an entry and not at a byte: no part file was left, so second.bin is fetched
  // again from its start.
  EXPECT_EQ(fs::file_size(Local("data/second.bin")), 400000u);
  EXPECT_EQ(fs::file_size(Local("data/third.bin")), 3000u);
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 2u);
}

// The address and the entries may come in any order around the account:
// the version is saved only when every listed file is in place.
TEST_F(UpdaterDownload, ACutTransferAfterAnEarlyAddressLeavesTheOldVersion) {
  Serve("", "first.bin", Bytes(400000, 11));
  StartFtp(true, /*sendLimit=*/100000);
  server = std::make_unique<FakeUpdateServer>(loop);
  ASSERT_TRUE(server->Start());
  // The messages are sent one by one to fix their order: the address comes before the entries, and
  // the account comes last. When the transfer starts, the dialog therefore already knows the
  // address and must not take that as the end of the update.
  server->OnVersionAsk([this](FakeUpdateServer& s, std::int32_t) {
    s.Send(up::upd_version_rep, up::I32Body(script.latest));
    s.Send(up::upd_serverinfo_rep, up::ServerInfoBody(script.gameAddress, script.gamePort));
    for (const auto& e : script.files) s.Send(up::upd_fileinfo_rep, up::FileEntryBody(e.folder, e.name, e.size));
    s.Send(up::upd_ftpinfo_rep, up::FtpInfoBody(script.ftpHost, script.ftpUser, script.ftpPassword));
  });
  StartDialog(server->Port());
  // A first byte shows that the transfer is under way, so the kill interrupts it and does not
  // merely prevent the login.
  ASSERT_TRUE(RunUntil([&] { return dlg->AllBytes() > 0; }));
  ftp.Kill();
  ASSERT_TRUE(RunUntil([&] { return view.Status() == "FTP서버 연결 종료/재실행 하세요"; }));
  Settle();
  EXPECT_FALSE(fs::exists(Local("first.bin")));
  EXPECT_EQ(Store().QueryDword("ClientVersion"), 1u);
}

// A link planted at a download's part file is removed, not written
// through: its target keeps its bytes and the file arrives as a file.
TEST_F(UpdaterDownload, ALinkPlantedAtThePartFileIsNotFollowed) {
  const std::string bytes = Bytes(5000, 12);
  Serve("", "a", bytes);
  std::ofstream(Local("a"), std::ios::binary) << "good old file";
  std::ofstream(dir / "victim", std::ios::binary) << "victim's own";
  fs::create_symlink(dir / "victim", Local("a.part"));
  StartFtp();
  testing_support::LogLines log;
  Run([&] { return Sent(up::UPD_READY_ASK); });
  std::ifstream victim(dir / "victim", std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(victim), {}) == "victim's own")
      << "the link's target was written";
  // Renaming the planted link into place would also give a path that can be read, so the file type
  // is checked apart from the content.
  EXPECT_FALSE(fs::is_symlink(Local("a")));
  std::ifstream got(Local("a"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), bytes);
  // symlink_status looks at the link itself. A plain exists would follow it and miss a leftover
  // link whose target is gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Local("a.part"))));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].find("a.part is a symbolic link: removed, not followed"), std::string::npos)
      << log.Lines()[0];
}

TEST_F(UpdaterDownload, ANameThatLeavesTheClientFolderIsRefused) {
  // Seen from the client folder, ../x.exe is a file in the temporary folder itself, which is where
  // the checks at the end look for it.
  script.files.push_back(Entry{"", "../x.exe", 3});
  script.files.push_back(Entry{"data/../..", "y", 3});
  StartFtp();
  view.answers = {IDCANCEL};
  Run([&] { return view.Status() == "파일 업데이트 오류 발생 되었습니다."; });
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, "해당 파일일이 위치한 폴더 구성에 실해 하였습니다.\n다시 시도하시겠습니다");
  EXPECT_EQ(view.Status(), "파일 업데이트 오류 발생 되었습니다.");
  EXPECT_FALSE(fs::exists(dir / "client/../x.exe"));
  EXPECT_FALSE(fs::exists(dir / "x.exe"));
}

TEST_F(UpdaterDownload, AFolderThatCannotBeMadeIsReported) {
  Serve("blocked", "a", "abc");
  // A plain file holding the folder's name makes the creation fail for any user, whereas missing
  // permissions would not stop root.
  std::ofstream(Local("blocked")) << "a file where the folder should be";
  StartFtp();
  // The first answer goes to the box that reports the folder, the second to the question whether
  // to try again. Declining that one ends the run after a single attempt.
  view.answers = {IDOK, IDCANCEL};
  Run([&] { return view.Status() == "파일 업데이트 오류 발생 되었습니다."; });
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[0].text, "디렉토리를 만들 수 없습니다.");
  EXPECT_EQ(view.boxes[1].text, "해당 파일일이 위치한 폴더 구성에 실해 하였습니다.\n다시 시도하시겠습니다");
}
