// The chat line: typed lines against what the game server reads, byte for
// byte, and the chat, whisper, log and search messages as lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/core/frame_time.h"
#include "client/net/protocol_game.h"
#include "client/ui/ui_win_ctrl.h"
#include "client/ui/ui_win_trade.h"
#include "tests/client/ui/ui_world_fixture.h"

namespace {

using ui_world_test::Bytes;
using ui_world_test::kOwn;
using Fill = std::function<void(gBodyWriter&)>;

// Only the middle value is compared below; 200 tells the hint from the 255 of ordinary chat.
constexpr std::uint8_t kNotice[3] = {200, 255, 200};

Bytes Body(std::size_t size, const Fill& fill) { return hub_test::Body(size, fill); }

// Each case types into the real edit control and presses Enter through OnChatEnter, then looks at
// the message sent, the edit's text, the focus and the lines shown. The receiving cases go the
// other way and dispatch message bodies to the client. The whisper target, the player flags and
// g_regSetting all change what a typed line does, so cases set them before typing.
class ChatTest : public ui_world_test::UiWorldFixture {
 protected:
  void SetUp() override {
    UiWorldFixture::SetUp();
    // With that much room the 200-letter line reaches the sending code whole, so the cut to 99
    // bytes is made there and not by the edit.
    gWinGL::GetInstance().Resize(1600, 1200);  // an edit line of 200 bytes
    Ctrl().ChatEdit().Create(20, 551, 471, 573, 0);
    // The command without a name clears any target left over from before. It has to follow Create,
    // because Type works through the edit.
    Type("/귓말");  // no whisper target
  }
  void TearDown() override {
    Ctrl().ChatEdit().Destroy();
    UiWorldFixture::TearDown();
  }

  static HWND Edit() { return Ctrl().GetChatEditWindow(); }
  // Types the line into the focused chat edit and presses Enter.
  static void Type(const std::string& line) {
    // Focus comes first because Enter acts on it: with the focus in the world, OnChatEnter moves
    // it to the edit instead of sending the line.
    plat::SetFocus(Edit());
    Ctrl().ChatEdit().SetText(line);
    Ctrl().OnChatEnter(0);
  }
  static std::string LastChatLine() {
    const auto& lines = Ctrl().GetChatLines().Lines();
    // Calling back() on an empty list would be undefined, so no lines reads as an empty text.
    return lines.empty() ? std::string() : lines.back().text;
  }
  // Typing the line sends nothing at all.
  void ExpectNothingSentFor(const std::string& line) {
    // Comparing the count before and after lets a case call this when messages have already been
    // sent.
    const std::uint32_t before = Sent();
    Type(line);
    EXPECT_EQ(Sent(), before) << line;
  }
};

TEST_F(ChatTest, TypedLinesGiveTheirBodiesByteForByte) {
  const std::string twoHundred(200, 'a'), hundred(100, 'w');
  struct Case {
    const char* what;
    std::string line;
    bool gameMaster;
    std::uint16_t id;
    std::size_t size;
    Fill fill;
  };
  // Rows run in order and share the whisper target: the "whisper target" row sets the "a b" that
  // the whisper row expects in its body.
  const Case cases[] = {
      {"chat", "hi", false, gGameMsg::vp_chatmsg_ask, 112,
       [](gBodyWriter& w) {
         // A number at 0, the kind at 8, then name, newline and text from 9. Received chat is laid
         // out the same way, with the speaker's id at 0.
         w.U32(0, 1);
         w.U8(8, 1);
         w.Bytes(9, "Hero\nhi", 7);
       }},
      {"long chat keeps 99 bytes", twoHundred, false, gGameMsg::vp_chatmsg_ask, 112,
       [&](gBodyWriter& w) {
         w.U32(0, 1);
         w.U8(8, 1);
         // The name and newline use 5 of the 99 bytes, so 94 of the 200 letters are sent.
         w.Bytes(9, ("Hero\n" + twoHundred).data(), 99);
       }},
      {"a lone @ is chat", "@", false, gGameMsg::vp_chatmsg_ask, 112,
       [](gBodyWriter& w) {
         // With letters after it, as in "@abc", the line sends nothing.
         w.U32(0, 1);
         w.U8(8, 1);
         w.Bytes(9, "Hero\n@", 6);
       }},
      {"whisper target", "/귓말 a b", false, gGameMsg::vp_whispertarget_ask, 20,
       [](gBodyWriter& w) { w.Bytes(0, "a b", 3); }},
      {"whisper keeps 64 bytes", "~" + hundred, false, gGameMsg::vp_whisper_ask, 141,
       [&](gBodyWriter& w) {
         // Sender at 0, target at 20 and text at 40. Of the 100 letters 64 are sent, which ends
         // the text at byte 104 of 141.
         w.Bytes(0, "Hero", 4);
         w.Bytes(20, "a b", 3);
         w.Bytes(40, hundred.data(), 64);
       }},
      {"move", "/move -300 7", true, gGameMsg::vp_gm_move_ask, 22,
       [](gBodyWriter& w) {
         w.Bytes(0, "Hero", 4);
         // The minus sign has no effect and only the low byte is kept: 300 - 256 = 44. Keeping the
         // sign would have given 212.
         w.U8(20, 44);
         w.U8(21, 7);
       }},
      {"movemap with one number", "/movemap 3", true, gGameMsg::vp_gm_movemap_ask, 24,
       [](gBodyWriter& w) {
         w.Bytes(0, "Hero", 4);
         // One number or three are accepted, but two send nothing. With one, the two bytes after
         // the map number stay unset.
         w.U16(20, 3);
       }},
      {"short form, three numbers", "/mm 258 -1 513", true, gGameMsg::vp_gm_movemap_ask, 24,
       [](gBodyWriter& w) {
         w.Bytes(0, "Hero", 4);
         // The first number has 16 bits, so 258 survives whole. The others have one byte each: -1
         // loses its sign and becomes 1, and 513 - 512 is 1 as well.
         w.U16(20, 258);
         w.U8(22, 1);
         w.U8(23, 1);
       }},
      {"notice to all", "/noticeall hello world", true, gGameMsg::vp_gm_notice_ask, 102,
       [](gBodyWriter& w) { w.Bytes(2, "hello world", 11); }},
      {"notice keeps its quotes", "/notice 3 \"hi\"", true, gGameMsg::vp_gm_notice_ask, 102,
       [](gBodyWriter& w) {
         // The leading number fills the first two bytes, which the form to all leaves unset.
         // Quotes stay part of a notice, while the disconnect command below drops them around a
         // name.
         w.U16(0, 3);
         w.Bytes(2, "\"hi\"", 4);
       }},
      {"a 20-byte name has no terminator", "/silenton ABCDEFGHIJKLMNOPQRST", true, gGameMsg::vp_gm_silence_ask, 21,
       [](gBodyWriter& w) {
         // The 20 letters fill the field completely, so the next byte is already the flag. Whoever
         // reads the name has to stop at 20 bytes and not look for a zero.
         w.Bytes(0, "ABCDEFGHIJKLMNOPQRST", 20);
         w.U8(20, 1);
       }},
      {"disconnect", "/ds \"x\"", true, gGameMsg::vp_gm_disconnect_ask, 20, [](gBodyWriter& w) { w.Bytes(0, "x", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each row, since the game master commands send nothing without it.
    Player().m_gameMaster = c.gameMaster ? 1 : 0;
    Type(c.line);
    ExpectSent(c.id, Body(c.size, c.fill));
    EXPECT_EQ(Ctrl().ChatEdit().GetText(), "");
    EXPECT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
  }
  EXPECT_EQ(Ctrl().GetWhisperTarget(), "a b");
  // Chat rows were typed before the target was chosen, yet this is the first line: sending chat
  // adds no line of its own.
  EXPECT_EQ(Ctrl().GetChatLines().Lines()[0].text, "플레이어[a b]에게 귓말을 신청하였습니다.");
}

TEST_F(ChatTest, CutsEndOnACharacterBoundary) {
  // "Hero\n" and 47 two-byte characters are 99 bytes; one more would split.
  std::string korean;
  for (int i = 0; i < 60; ++i) korean += "가";
  // The extra "x" moves the limit into the middle of a character. "Hero\nx" is 6 bytes and 46
  // characters add 92, making 98; the 99th byte would be half a character, so it is dropped and
  // five zeros fill the body.
  Type("x" + korean);
  const test_peer::Frame f = NextSent();
  ASSERT_EQ(f.id, gGameMsg::vp_chatmsg_ask);
  EXPECT_EQ(std::string(f.payload.begin() + 9, f.payload.end()),
            "Hero\nx" + korean.substr(0, 92) + std::string(112 - 9 - 98, '\0'));
}

TEST_F(ChatTest, LinesThatSendNothing) {
  // A target is set so that a missing one cannot be why a line below stays unsent. NextSent takes
  // the message this causes.
  Type("/귓말 target");
  NextSent();
  const char* const lines[] = {"/notice 3",       "/silenton a b", "/noticeall", "/movemap 1 2",
                               "/unknown x",      "@abc",          "/",          "/거래 Hero",
                               "/거래 two words", "/초대",         "/초대 Hero", "// a comment"};
  // With the flag set, game master lines can fail only by their form, such as a notice without
  // text or a map move with two numbers.
  Player().m_gameMaster = 1;
  for (const char* line : lines) ExpectNothingSentFor(line);
  Player().m_gameMaster = 0;
  // Now the flag is what is missing: a move with two numbers and a notice to all with text are
  // both sent in the table case above.
  for (const char* line : {"/move 1 2", "/noticeall hello", "/find x", "/summonplayer x"}) ExpectNothingSentFor(line);
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "");  // each was cleared
  // An empty line only gives the focus back.
  ExpectNothingSentFor("");
  EXPECT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
}

TEST_F(ChatTest, WhisperRefusalsKeepTheLine) {
  Type("~x");  // no target yet: the hint, the line and the focus stay
  EXPECT_EQ(LastChatLine(), "귓말 대상을 먼저 지정하세요. (/귓말 [이름])");
  ASSERT_FALSE(Ctrl().GetChatLines().Lines().empty());
  EXPECT_EQ(Ctrl().GetChatLines().Lines().back().color[1], kNotice[1]);
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "~x");
  EXPECT_EQ(plat::GetFocus(), Edit());

  Type("/귓말 Bob");
  NextSent();
  // A target exists by now, so this refusal comes from the setting alone.
  g_regSetting.Whisper = 0;
  ExpectNothingSentFor("~x");
  EXPECT_EQ(LastChatLine(), "귓속말 거부 중 입니다.");
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "~x");
  // Unlike the refusal for want of a target, this one gives the focus back to the world while the
  // text stays in the edit.
  EXPECT_EQ(plat::GetFocus(), gWinGL::GetInstance().GetWindow());
  ExpectNothingSentFor("/귓말 Carol");  // nor is a new target chosen
  EXPECT_EQ(Ctrl().GetWhisperTarget(), "Bob");

  // Switched on before the clearing command, because target commands are ignored while whispers
  // are refused.
  g_regSetting.Whisper = 1;
  Type("/귓말");  // clears the target
  EXPECT_EQ(Ctrl().GetWhisperTarget(), "");
}

TEST_F(ChatTest, PartyLinesAndInvitationsNeedTheCommunitySetting) {
  g_regSetting.Community = 0;
  ExpectNothingSentFor("!hello");
  // This refusal goes to the system lines, whereas the whisper refusals go to the chat lines.
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()), std::vector<std::string>{"커뮤니티 거부 중 입니다."});
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "!hello");
  ExpectNothingSentFor("/초대 Bob");
}

TEST_F(ChatTest, ABannedPlayerSeesTheBanLineOnce) {
  Player().m_chatBan = 1;
  // The ban covers commands as well as chat, and three attempts give a single line. The text is
  // cleared each time, not kept as in the refusals above.
  for (const char* line : {"hi", "/귓말 x", "hi"}) ExpectNothingSentFor(line);
  EXPECT_EQ(Texts(Ctrl().GetChatLines()), std::vector<std::string>{"채팅금지!"});
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "");
}

TEST_F(ChatTest, EnterInTheWorldFocusesTheEditAndTypesThePrefix) {
  plat::SetFocus(gWinGL::GetInstance().GetWindow());
  // The argument 2 selects the "!" prefix. The edit is read only after Pump has run the waiting
  // messages.
  Ctrl().OnChatEnter(2);
  EXPECT_EQ(plat::GetFocus(), Edit());
  Pump();
  EXPECT_EQ(Ctrl().ChatEdit().GetText(), "!");
  Ctrl().OnChatEnter(0);  // a lone "!" is ordinary chat
  const test_peer::Frame f = NextSent();
  EXPECT_EQ(f.id, gGameMsg::vp_chatmsg_ask);
  EXPECT_EQ(gBodyReader(f.payload.data(), f.payload.size()).Text(9), "Hero\n!");
}

TEST_F(ChatTest, TradeRequestsFindPlayersWithoutRegardToCase) {
  gUIWinTrade trade;
  gCharInst& other = AddPlayer(7, 1700, 1600);  // named "player", 100 units away
  Type("/거래 PLAYER");
  ExpectSent(gGameMsg::vp_trade_ask, Bytes{7, 0, 0, 0});
  // The line shows the name as the player's record spells it, not as typed. The failure below
  // repeats the typed name and goes to the chat lines instead.
  EXPECT_EQ(Texts(Ctrl().GetSystemLines()), std::vector<std::string>{"[player]님에게 거래를 신청하였습니다."});
  Type("/거래 nobody");
  EXPECT_EQ(LastChatLine(), "플레이어 [nobody]를 찾을 수 없습니다.");
  other.m_pos.x = 9000;  // out of range: nothing more
  ExpectNothingSentFor("/거래 player");
}

TEST_F(ChatTest, HangoPutsThePlayerOnTheStartPoint) {
  // Different values for x and z make a swap of the two visible.
  Player().m_startPos = gVector3(1234, 0, 2345);
  Type("/hango");
  EXPECT_EQ(own_->m_pos.x, 1234);
  EXPECT_EQ(own_->m_pos.z, 2345);
}

TEST_F(ChatTest, ReceivedChatLinesTakeTheColourOfTheirKind) {
  // A fixed frame time gives the speech time an exact value to match.
  frameStartMs = 7777;
  auto chat = [](std::uint32_t speaker, std::uint8_t kind, const std::string& text) {
    return Body(112, [&](gBodyWriter& w) {
      w.U32(0, speaker);
      w.U8(8, kind);
      w.Text(9, 100, text);
    });
  };
  // Sent before the ordinary line, while the speech is still empty, so any speech set by kind 2
  // would show.
  Dispatch(gGameMsg::vp_chatmsg_rep, chat(kOwn, 2, "GM\nnotice"));
  EXPECT_EQ(own_->m_speech, "");  // kind 2 puts no speech above anybody
  // The tab before the text is dropped from both the speech and the chat line.
  Dispatch(gGameMsg::vp_chatmsg_rep, chat(kOwn, 1, "Hero\n\thello there"));
  EXPECT_EQ(own_->m_speech, "hello there");
  EXPECT_EQ(own_->m_speechTime, 7777u);
  Dispatch(gGameMsg::vp_chatmsg_rep, chat(99, 3, "Ann"));  // a missing piece is empty; nobody to speak
  Dispatch(gGameMsg::vp_chatmsg_rep, chat(99, 4, "Bo\nyo"));
  // An unlisted kind falls back to white. Percent signs must come out as they are, so the received
  // text may not be used as a format string.
  Dispatch(gGameMsg::vp_chatmsg_rep, chat(99, 9, "Cy\n%s%n"));
  Dispatch(gGameMsg::vp_chatmsg_rep, Bytes(8, 'x'));  // too short
  const auto& lines = Ctrl().GetChatLines().Lines();
  ASSERT_EQ(lines.size(), 5u);
  const std::pair<const char*, std::array<std::uint8_t, 3>> expected[] = {{"[GM] notice", {255, 255, 128}},
                                                                          {"[Hero] hello there", {255, 255, 255}},
                                                                          {"[Ann] ", {255, 200, 128}},
                                                                          {"[Bo] yo", {128, 255, 255}},
                                                                          {"[Cy] %s%n", {255, 255, 255}}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].first);
    EXPECT_EQ((std::array<std::uint8_t, 3>{lines[i].color[0], lines[i].color[1], lines[i].color[2]}),
              expected[i].second);
  }
}

TEST_F(ChatTest, ReceivedTextsEndWhereTheirFieldsEnd) {
  Bytes chat(200, 'm');
  chat[8] = 1;
  chat[9] = 'N';
  chat[10] = '\n';
  Dispatch(gGameMsg::vp_chatmsg_rep, chat);
  // The field runs from 9 to 108 and its last byte is not shown. Of the 99 bytes read, "N" and the
  // newline take two, which leaves 97.
  EXPECT_EQ(LastChatLine(), "[N] " + std::string(97, 'm'));
  EXPECT_EQ(chat[108], 'm');  // the body is only read
  Bytes whisper(200, 'w');
  // The name field is 20 bytes without a zero. Twenty more of the same letter follow it, so
  // reading too far would give a longer name.
  std::fill_n(whisper.begin(), 40, 'S');
  Dispatch(gGameMsg::vp_whisper_rep, whisper);
  EXPECT_EQ(LastChatLine(), "[" + std::string(20, 'S') + "](귓말): " + std::string(99, 'w'));
}

TEST_F(ChatTest, WhisperSearchAndLogMessages) {
  StartSound({"ui_error.ssx"});
  Dispatch(gGameMsg::vp_whisper_rep, Body(140, [](gBodyWriter& w) {
             w.Text(0, 20, "Bob");
             w.Text(40, 100, "psst");
           }));
  EXPECT_EQ(LastChatLine(), "[Bob](귓말): psst");
  // Four results and one short body add three lines, so one result is silent, as is the short
  // body.
  for (std::uint8_t result : {0, 1, 2, 3})
    Dispatch(gGameMsg::vp_findplayer_rep, Body(21, [&](gBodyWriter& w) {
               w.Text(0, 20, "Bob");
               w.U8(20, result);
             }));
  Dispatch(gGameMsg::vp_findplayer_rep, Bytes(20, 'x'));  // too short
  const std::vector<std::string> chat = Texts(Ctrl().GetChatLines());
  EXPECT_EQ(chat, (std::vector<std::string>{"[Bob](귓말): psst", "플레이어 [Bob]를 찾을 수 없습니다.",
                                            "플레이어 [Bob]를 찾았습니다.", "상대방이 귓속말 거부 중 입니다."}));

  auto log = [](std::uint8_t kind, const char* text) {
    return Body(110, [&](gBodyWriter& w) {
      w.U8(8, kind);
      w.Text(9, 100, text);
    });
  };
  // This has to come before the 'e' message: once the error sound is playing, its absence here
  // could not be tested.
  Dispatch(gGameMsg::vp_logmsg_rep, log('f', "second"));
  EXPECT_FALSE(Playing("ui_error.ssx"));
  Dispatch(gGameMsg::vp_logmsg_rep, log('e', "broken"));
  EXPECT_TRUE(Playing("ui_error.ssx"));
  Dispatch(gGameMsg::vp_logmsg_rep, log('x', "plain"));
  const auto& system = Ctrl().GetSystemLines().Lines();
  ASSERT_EQ(system.size(), 3u);
  // Kinds by letter: 'f' gives 2, 'e' gives 1 and an unlisted letter gives 0.
  EXPECT_EQ(system[0].Kind(), 2);
  EXPECT_EQ(system[1].Kind(), 1);
  EXPECT_EQ(system[1].text, "broken");
  EXPECT_EQ(system[2].Kind(), 0);
}

}  // namespace
