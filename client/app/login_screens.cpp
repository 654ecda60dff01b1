// The login screens: the skin set, the pointer tests, the drawing of the
// five screens, the prompt box and the status line.

#include <GL/gl.h>

#include <algorithm>

#include "client/app/login_core.h"
#include "client/core/draw_text.h"
#include "client/core/frame_time.h"
#include "client/core/gl_state_cache.h"
#include "client/core/mouse.h"
#include "client/core/tex.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/net/protocol_login.h"

namespace {

constexpr const char* kSkinFolder = "ui/Login";
// Slots 10, 37 and 49 stay without a skin.
constexpr const char* kSkinFiles[gLoginCore::kSkinCount] = {"login_back_in.blk",
                                                            "login_back_out.blk",
                                                            "login_pannel.blk",
                                                            "server_pannel.blk",
                                                            "servergroup_off.blk",
                                                            "servergroup_on.blk",
                                                            "name_000.blk",
                                                            "new_character.blk",
                                                            "select_back_in.blk",
                                                            "select_back_out.blk",
                                                            nullptr,
                                                            "warrior_card_c.blk",
                                                            "warrior_card_g.blk",
                                                            "mage_card_c.blk",
                                                            "mage_card_g.blk",
                                                            "archer_card_c.blk",
                                                            "archer_card_g.blk",
                                                            "cleric_card_c.blk",
                                                            "cleric_card_g.blk",
                                                            "ok_off.blk",
                                                            "new_off.blk",
                                                            "cancel_off.blk",
                                                            "exit_off.blk",
                                                            "delete_off.blk",
                                                            "credite_off.blk",
                                                            "ok_on.blk",
                                                            "new_on.blk",
                                                            "cancel_on.blk",
                                                            "exit_on.blk",
                                                            "delete_on.blk",
                                                            "credite_on.blk",
                                                            "ok_off01.blk",
                                                            "new_off01.blk",
                                                            "cancel_off01.blk",
                                                            "exit_off01.blk",
                                                            "delete_off01.blk",
                                                            "credite_off01.blk",
                                                            nullptr,
                                                            "server_off.blk",
                                                            "server_on.blk",
                                                            "name.blk",
                                                            "box.blk",
                                                            "popup.blk",
                                                            "ok_nor.blk",
                                                            "ok_over.blk",
                                                            "ok_push.blk",
                                                            "cancel_nor.blk",
                                                            "cancel_over.blk",
                                                            "cancel_push.blk",
                                                            nullptr};
// First slots of three runs of six skins in the same order: ok, new, cancel, exit, delete,
// credite. A button's kind is its place in the run, so reordering one run means reordering all
// three.
constexpr int kNormalButtons = 19, kPressedButtons = 25, kLitButtons = 31;
// Offsets from a prompt button's first skin; they follow the nor, over, push order of the file
// table.
constexpr int kPromptNormal = 0, kPromptLit = 1, kPromptPressed = 2;

constexpr std::uint8_t kWhite[3] = {255, 255, 255};
constexpr std::uint8_t kNoFrame[3] = {0, 0, 0};
constexpr std::uint8_t kNotSelectable[3] = {255, 127, 127};
constexpr std::uint8_t kHovered[3] = {200, 200, 200};
constexpr std::uint8_t kOtherRow[3] = {127, 127, 127};

// Rows are lower than kRowStep, so a strip between two rows belongs to neither: 7 units for groups
// (30 - 23), 6 for servers (30 - 24).
constexpr float kGroupX = 340, kGroupY = 243, kGroupWidth = 122, kGroupHeight = 23;
constexpr float kServerX = 488, kServerY = 187, kServerWidth = 130, kServerHeight = 24;
constexpr float kRowStep = 30;
constexpr float kCardX = 39, kCardStep = 182.6f, kCardY = 143, kCardWidth = 173, kCardHeight = 335;
// The single button sits halfway between the two places of a pair: (294 + 475) / 2 = 384.5.
constexpr float kPromptLeftX = 294, kPromptRightX = 475, kPromptSingleX = 384.5f, kPromptY = 300;
constexpr float kPromptWidth = 31, kPromptHeight = 21;

float CardX(int card) { return kCardX + kCardStep * static_cast<float>(card); }

// The coloured card of class c is slot 2c + 9, the grey one 2c + 10; none
// outside 1-4.
int CardSkin(std::uint32_t classId, bool grey) {
  // Class 3 gives slot 15 in colour and 16 in grey. The -1 for other classes is passed on to
  // DrawSkin, which draws nothing for it.
  if (classId < 1 || classId > 4) return -1;
  return static_cast<int>(2 * classId + (grey ? 10 : 9));
}

// The text waits in gDrawText until Flush, so it lands on top of skins drawn before that call.
// Whoever queues text has to see to the Flush.
void QueueText(const std::string& text, float left, float top, float right, float bottom, const std::uint8_t* colour) {
  float box[4] = {left, top, right, bottom};
  gDrawText::GetInstance().AddText(text, box, colour, kNoFrame, 1, gDrawText::FONT_NORMAL, 0);
}

void UnbindTexture() {
  // Both steps belong together: gTex remembers the texture bound last, and a stale note could make
  // it skip the bind the next skin needs.
  gGL::BindTexture(0);
  gTex::ResetBoundCache();
}

const char* LoadWord(std::uint32_t load) {
  // The full mark is tested before the range, so it wins whatever its value. Of the rest, 51 to 99
  // read as " 혼잡", while 50 is still " 보통". The leading space parts the word from the server name
  // it is appended to.
  if (load == gLoginMsg::MapServerListRep::kFullLoad) return " 폭주";
  if (load > 50 && load < 100) return " 혼잡";
  return " 보통";
}

}  // namespace

void gLoginCore::BuildUI() {
  // A set that exists is kept, so calling this again costs nothing. Slots without a file still get
  // an empty gUIWin, which keeps slot numbers equal to the indexes of kSkinFiles.
  if (m_skins) return;
  m_skins = std::make_unique<gUIWin[]>(kSkinCount);
  for (int slot = 0; slot < kSkinCount; ++slot)
    if (kSkinFiles[slot]) m_skins[slot].LoadSkin(kSkinFolder, kSkinFiles[slot]);
}

void gLoginCore::LoadClickSound() {
  if (m_clickSound) return;
  constexpr const char* kFile = "ui_button2.ssx";
  gUtil::PushFolder("Sound");
  unsigned char* data = nullptr;
  std::size_t size = 0;
  gUtil::ReadFailure failure;
  if (!gUtil::ReadFile(kFile, &data, &size, gUtil::kDataFileBound, &failure))
    gUtil::FatalError(1, "[E1049] 사운드 파일 오류 = %s", failure.Named(kFile).c_str());
  m_clickSound = std::make_unique<gSound>();
  m_clickSound->Load(kFile, data, size, 1, 0);
  // The file's bytes are freed right after Load, so the sound must not go on using this buffer.
  delete[] data;
  gUtil::PopFolder();
}

void gLoginCore::PlayClickSound() {
  // Silent until LoadClickSound has run.
  if (m_clickSound) m_clickSound->Play(0);
}

bool gLoginCore::IsOver(float x, float y, float width, float height) const {
  const gMouse& mouse = gMouse::GetInstance();
  const float px = static_cast<float>(mouse.GetX()), py = static_cast<float>(mouse.GetY());
  // The edges do not count as inside: for a group row at x 340 and 122 wide, the pointer hits from
  // 341 to 461.
  return x < px && px < x + width && y < py && py < y + height;
}

bool gLoginCore::IsPressed(float x, float y, float width, float height) {
  // Set even when the pointer misses: the flag says that the mouse button is down, not that
  // something was hit. OnPromptInput freezes its hover while it is set, until a test through
  // IsReleased clears it.
  m_buttonHeld = 1;
  return IsOver(x, y, width, height);
}

bool gLoginCore::IsReleased(float x, float y, float width, float height) {
  m_buttonHeld = 0;
  return IsOver(x, y, width, height);
}

// Row 2 starts at y 243 + 2 * 30 = 303 and ends at 326. Drawing takes its places from here, so
// pointer tests should use the same rectangle to stay in step.
gLoginCore::Rect gLoginCore::GroupRow(int i) { return {kGroupX, kGroupY + kRowStep * i, kGroupWidth, kGroupHeight}; }

gLoginCore::Rect gLoginCore::ServerRow(int i) {
  return {kServerX, kServerY + kRowStep * i, kServerWidth, kServerHeight};
}

gLoginCore::Rect gLoginCore::CardRect(int card) { return {CardX(card), kCardY, kCardWidth, kCardHeight}; }

void gLoginCore::DrawSkin(int slot) {
  // The guard covers screens whose skins are not built and the -1 of CardSkin; both simply draw
  // nothing.
  if (m_skins && slot >= 0 && slot < kSkinCount) m_skins[slot].Draw();
}

void gLoginCore::DrawSkinAt(int slot, float x, float y) {
  // The shift is undone afterwards, so the next skin starts from the unmoved origin again.
  glPushMatrix();
  glTranslatef(x, y, 0);
  DrawSkin(slot);
  glPopMatrix();
}

void gLoginCore::DrawButtons(Buttons buttons) {
  for (const ScreenButton& b : buttons) {
    int first = kNormalButtons;
    // One code in m_buttonState serves the whole screen, and each button compares it with its own
    // two codes. A button of kind 3 uses slot 22 at rest, 28 pressed and 34 lit.
    if (m_buttonState == b.litCode)
      first = kLitButtons;
    else if (m_buttonState == b.pressCode)
      first = kPressedButtons;
    DrawSkinAt(first + b.kind, b.x, b.y);
  }
}

void gLoginCore::HighlightButtons(Buttons buttons) {
  // Only sets a code. When the pointer is over no button the old state stays, so a caller that
  // wants the light to go out must reset m_buttonState first.
  for (const ScreenButton& b : buttons)
    if (IsOver(b.x, b.y, kButtonWidth, kButtonHeight)) m_buttonState = b.litCode;
}

void gLoginCore::PressButtons(Buttons buttons) {
  // Each test goes through IsPressed, so a press beside the buttons marks the mouse button as held
  // too.
  for (const ScreenButton& b : buttons)
    if (IsPressed(b.x, b.y, kButtonWidth, kButtonHeight)) m_buttonState = b.pressCode;
}

const gLoginCore::ScreenButton* gLoginCore::ReleasedButton(Buttons buttons) {
  // The scan does not stop at a hit: were two buttons to overlap, the later one would win. Null
  // means the release was over none; otherwise the result points into the table passed in. The
  // button hit returns to its lit look, as the pointer is still over it.
  const ScreenButton* released = nullptr;
  for (const ScreenButton& b : buttons) {
    if (!IsReleased(b.x, b.y, kButtonWidth, kButtonHeight)) continue;
    m_buttonState = b.litCode;
    released = &b;
  }
  return released;
}

void gLoginCore::DrawRowText(const std::string& text, const Rect& row, bool selectable, bool selected, bool hovered) {
  // The order of the tests sets the priority: a row that cannot be chosen keeps its reddish colour
  // even when selected or hovered, and a selected row stays white under the pointer.
  const std::uint8_t* colour = kOtherRow;
  if (!selectable)
    colour = kNotSelectable;
  else if (selected)
    colour = kWhite;
  else if (hovered)
    colour = kHovered;
  QueueText(text, row.x, row.y, row.x + row.width, row.y + row.height, colour);
}

void gLoginCore::DrawLoginPanel() {
  gWinGL::GetInstance().MakeCurrent();
  gTimer::UpdateFrameTime();
  // The fade level is used as a grey value for the current colour, so the panel rises from dark to
  // full brightness as it nears 1.
  const float f = gLoginFadeLevel;
  glColor3f(f, f, f);
  DrawSkin(kBackIn);
  DrawSkin(kBackOut);
  DrawButtons(kLoginPanelButtons);
  DrawSkin(kLoginPanelSkin);
  // The step grows with the frame time but is capped: 0.005 s adds 0.1, while 0.01 s and more add
  // 0.2. A slow frame thus cannot finish the fade at once, and a fade from 0 takes about five
  // frames or more.
  if (gLoginFadeLevel < 1.0f) gLoginFadeLevel = std::min(1.0f, gLoginFadeLevel + std::min(frameSeconds * 20.0f, 0.2f));
  if (!m_disconnectPrompt) m_accountField.Draw(nullptr, 0, 0, 0);
  m_passwordField.Draw(nullptr, 0, 1, 0);
  if (m_disconnectPrompt) DrawPrompt(m_disconnectPromptText, true, true);
  if (m_messageShown) DrawMessage();
  gDrawText::GetInstance().Flush();
}

void gLoginCore::DrawServerGroups(bool withServers) {
  DrawSkin(kBackIn);
  DrawSkin(kBackOut);
  DrawSkin(kServerPanel);
  DrawButtons(kServerButtons);
  const int groups = static_cast<int>(m_groupNames.size());
  // All row skins come first and the texts in a second loop, so the texture is unbound once
  // between them and not for every row.
  for (int i = 0; i < groups; ++i)
    DrawSkinAt(i == m_selectedGroup ? kGroupRowSelected : kGroupRow, GroupRow(i).x, GroupRow(i).y);
  UnbindTexture();
  for (int i = 0; i < groups; ++i)
    DrawRowText(m_groupNames[static_cast<std::size_t>(i)], GroupRow(i), IsGroupSelectable(static_cast<std::size_t>(i)),
                i == m_selectedGroup, i == m_hoveredGroup);
  // Drawn before the Flush, which then puts out the texts of both lists together.
  if (withServers) DrawServers();
  gDrawText::GetInstance().Flush();
}

void gLoginCore::DrawServers() {
  // Blending is on for the server rows alone and goes off again at the end. The row texts are only
  // queued here; the caller has to Flush.
  gGL::Enable(GL_BLEND);
  gGL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const int servers = static_cast<int>(m_serverNames.size());
  for (int i = 0; i < servers; ++i)
    DrawSkinAt(i == m_selectedServer ? kServerRowSelected : kServerRow, ServerRow(i).x, ServerRow(i).y);
  UnbindTexture();
  for (int i = 0; i < servers; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // A row without a load entry counts as 0 and so reads " 보통".
    const std::uint32_t load = index < m_serverLoads.size() ? m_serverLoads[index] : 0;
    DrawRowText(m_serverNames[index] + LoadWord(load), ServerRow(i), IsServerSelectable(index), i == m_selectedServer,
                i == m_hoveredServer);
  }
  gGL::Disable(GL_BLEND);
}

void gLoginCore::DrawCharacterSelect() {
  DrawSkin(kSelectBackIn);
  DrawSkin(kSelectBackOut);
  for (std::size_t k = 0; k < CharacterCount(); ++k) {
    // The card's place comes from the record's slot, counted from 1, and not from its position k
    // in the list: slot 3 is card 2, at x 39 + 2 * 182.6 = 404.2. A record with a slot outside 1-4
    // has no place and is skipped.
    const int slot = CharacterAt(k).slot;
    if (slot < 1 || slot > 4) continue;
    // The frame is a filled quad, so it must come before the card, which covers all but its rim.
    if (m_hoveredCard == slot - 1) DrawCardFrame(slot - 1);
    DrawCharacterCard(k, true);
  }
  DrawButtons(kSelectButtons);
  if (m_deletePrompt) DrawPrompt("캐릭터를 정말 지우시겠습니까?", true, true);
  // Shown as long as the entry waits for the game server, with a single cancel button.
  if (m_waitingForGameServer) DrawPrompt("서버에 접속중..", false, false);
  if (m_messageShown) DrawMessage();
  gDrawText::GetInstance().Flush();
}

void gLoginCore::DrawCharacterCard(std::size_t record, bool nameShown) {
  const Character character = CharacterAt(record);
  if (character.slot < 1 || character.slot > 4) return;
  const int card = character.slot - 1;
  const float x = CardX(card);
  // Grey needs both conditions: the card is not the selected one and its name is shown. Without a
  // name the card is drawn in colour whatever the selection.
  DrawSkinAt(CardSkin(character.classId, card != m_selectedCard && nameShown), x, kCardY);
  if (!nameShown) return;
  // Name plate and text hang on the card's left edge: on card 0 the text box runs from x 62 to
  // 190.
  DrawSkinAt(kNamePlate, x + 23, 406);
  QueueText(character.name, x + 23, 445, x + 151, 467, kWhite);
}

void gLoginCore::DrawCardFrame(int card) {
  // Two units of yellow show on each side: the card is 173 wide and the frame 177, the card spans
  // y 143 to 478 and the frame 141 to 480. The right and bottom values are plain numbers here and
  // must follow a change of the card's size.
  const float x0 = CardX(card) - 2, y0 = kCardY - 2;
  // A plain coloured quad needs texturing off, or the texture bound last would be laid over it.
  gGL::Disable(GL_TEXTURE_2D);
  glColor3f(1, 1, 0);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x0, 480);
  glVertex2f(x0 + 177, 480);
  glVertex2f(x0 + 177, y0);
  glEnd();
  // Back to white, so that the yellow does not tint the card drawn next.
  glColor3f(1, 1, 1);
}

void gLoginCore::DrawCharacterCreate() {
  DrawSkin(kSelectBackIn);
  DrawSkin(kSelectBackOut);
  DrawSkin(kCreatePanel);
  DrawSkin(kNameEntry);
  for (int card = 0; card < 4; ++card) {
    if (card == m_hoveredCard) DrawCardFrame(card);
    // Card 0 to 3 stand for class 1 to 4. Only the chosen one is in colour; a choice outside 0-3
    // leaves all four grey.
    DrawSkinAt(CardSkin(static_cast<std::uint32_t>(card + 1), card != m_chosenClass), CardX(card), kCardY);
  }
  DrawButtons(kCreateButtons);
  // This screen shows its message in a box with one ok button instead of the status line that
  // DrawMessage queues.
  if (m_messageShown) DrawPrompt(m_messageText, false, true);
  m_nameField.Draw(nullptr, 0, 0, 0);
  gDrawText::GetInstance().Flush();
}

void gLoginCore::DrawPrompt(const std::string& text, bool twoButtons, bool okKind) {
  DrawSkinAt(kPromptBox, 264, 193);
  QueueText(text, 284, 250, 516, 270, kWhite);
  // Value 0 is the left or single button, 1 the right one, the same numbers that OnPromptInput
  // stores. Pressed is tested first and so wins over hovered.
  const auto look = [this](int value) {
    if (m_promptPressed == value) return kPromptPressed;
    return m_promptHovered == value ? kPromptLit : kPromptNormal;
  };
  if (twoButtons) {
    DrawSkinAt(kPromptOk + look(0), kPromptLeftX, kPromptY);
    DrawSkinAt(kPromptCancel + look(1), kPromptRightX, kPromptY);
  } else {
    // okKind matters only for a single button; with two, the left is ok and the right cancel.
    DrawSkinAt((okKind ? kPromptOk : kPromptCancel) + look(0), kPromptSingleX, kPromptY);
  }
  // Also draws whatever text was queued before the prompt, not just the prompt's own.
  gDrawText::GetInstance().Flush();
}

// Returns 1 for the left or single button, 0 for the right one and -1 while nothing is decided. A
// single cancel button therefore answers 1 as well. twoButtons must match the value the prompt is
// drawn with, or the places tested differ from those shown.
int gLoginCore::OnPromptInput(const MSG& msg, bool twoButtons) {
  const float leftX = twoButtons ? kPromptLeftX : kPromptSingleX;
  switch (msg.message) {
    case WM_MOUSEMOVE:
      // While the mouse button is down the hover stays as it was, so dragging across the prompt
      // does not light the other button.
      if (m_buttonHeld) return -1;
      m_promptHovered = -1;
      if (IsOver(leftX, kPromptY, kPromptWidth, kPromptHeight)) m_promptHovered = 0;
      if (twoButtons && IsOver(kPromptRightX, kPromptY, kPromptWidth, kPromptHeight)) m_promptHovered = 1;
      return -1;
    case WM_LBUTTONDOWN:
      if (IsPressed(leftX, kPromptY, kPromptWidth, kPromptHeight)) m_promptPressed = 0;
      if (twoButtons && IsPressed(kPromptRightX, kPromptY, kPromptWidth, kPromptHeight)) m_promptPressed = 1;
      return -1;
    case WM_LBUTTONUP:
      // The answer falls on release, not on press, and only when the pointer is over a button at
      // that moment.
      if (IsReleased(leftX, kPromptY, kPromptWidth, kPromptHeight)) {
        m_promptPressed = -1;
        if (!twoButtons) m_promptHovered = -1;
        return 1;
      }
      if (twoButtons && IsReleased(kPromptRightX, kPromptY, kPromptWidth, kPromptHeight)) {
        m_promptPressed = -1;
        m_promptHovered = -1;
        return 0;
      }
      return -1;
    default: return -1;
  }
}

void gLoginCore::DrawMessage() {
  // The line lies at y 540 to 560, below the cards, which end at 478. It is only queued, so the
  // caller must Flush afterwards.
  if (m_messageShown) QueueText(m_messageText, 200, 540, 600, 560, kWhite);
}
