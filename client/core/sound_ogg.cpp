/*
 * Streams a music track through a device buffer of two halves and fades its volume. Play fills
 * both halves and starts a thread that polls for a played half and decodes new data into it. Once
 * the data has run out and the buffer is drained, the thread raises a flag, and the main loop's
 * pump answers with Stop. The playing and fading flags are process-wide, and a new track is
 * refused while either is set.
 */
#include "client/core/sound_ogg.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/core/log.h"
#include "client/core/sound_ctrl.h"
#include "client/core/win_gl.h"
#include "platform/audio.h"
#include "platform/message_queue.h"
#include "platform/music_stream.h"
#include "platform/paths.h"
#include "platform/process_reset.h"

namespace {

// Shared by the player, its refill thread and its fade timer.
std::atomic<CSoundOgg*> g_player{nullptr};
std::atomic<bool> g_playing{false};
std::atomic<bool> g_fading{false};
std::atomic<bool> g_fadingOut{false};
std::atomic<int> g_fadeStep{20};
std::atomic<int> g_fadeTarget{0};
std::atomic<bool> g_queued{false};
char g_nextTrack[260] = "";
std::atomic<bool> g_stop{false};
std::atomic<bool> g_trackEnded{false};

constexpr int kSilence = -10000;
constexpr int kFadeOutStep = -10;
// From 0 in steps of -10 this takes 350 ticks, about 7 seconds; the fade-in climbs from -3500 by
// 20 in 175 ticks, about 3.5 seconds.
constexpr int kFadeOutTarget = -3500;
constexpr int kFadeInStep = 20;
constexpr int kFadeInStart = -3500;
constexpr int kRefillPollMs = 5;
// Decoder errors in a row after which a damaged track counts as ended.
constexpr int kMaxReadErrors = 64;

}  // namespace

CSoundOgg::CSoundOgg() {
  CSoundOgg* none = nullptr;
  g_player.compare_exchange_strong(none, this);
}

CSoundOgg::~CSoundOgg() {
  // Its owner stops the music first; a player deleted while playing still stops.
  if (m_thread.joinable()) {
    g_stop = true;
    StopThread();
  }
  if (m_buffer) {
    Close();
    g_playing = false;
    g_trackEnded = false;
  }
  // The pump's callback holds this object's address, so it must not outlive the object.
  if (m_endPump) plat::RemoveMessagePump(m_endPump);
  CSoundOgg* self = this;
  // For a player that is not the registered one the exchange fails, and the shared pointer and the
  // fade are left alone.
  if (g_player.compare_exchange_strong(self, nullptr) && g_fading) {
    plat::KillTimer(nullptr, m_fadeTimer);
    g_fading = false;
  }
}

CSoundOgg* CSoundOgg::GetInstance() { return g_player; }
bool CSoundOgg::IsPlaying() { return g_playing; }
bool CSoundOgg::HasReachedTheEnd() { return g_trackEnded; }
bool CSoundOgg::IsFading() { return g_fading; }

void CSoundOgg::ResetForTest() {
  g_playing = g_fading = g_fadingOut = g_queued = g_stop = g_trackEnded = false;
  g_fadeStep = kFadeInStep;
  g_fadeTarget = 0;
  g_nextTrack[0] = '\0';
}
const plat::ProcessReset kReset(plat::Floor::kCore, "CSoundOgg", &CSoundOgg::ResetForTest);

bool CSoundOgg::Open(const char* fileName) {
  if (!(gFeatureFlags & FEATURE_SOUND) || !fileName) return false;
  plat::AudioDevice* device = gSoundCtrl::GetInstance().GetSoundManager();
  if (!device) return false;
  std::FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) {
    gLog::Failure("CSoundOgg::Play", "%s cannot be opened", fileName);
    return false;
  }
  m_ogg = plat::MusicStream::Open(file);
  if (!m_ogg) {
    gLog::Failure("CSoundOgg::Play", "%s is not an Ogg Vorbis stream", fileName);
    return false;
  }

  plat::WaveFormat format;
  format.formatTag = plat::WAVE_FORMAT_PCM;
  format.channels = static_cast<WORD>(m_ogg->Channels());
  format.samplesPerSec = static_cast<DWORD>(m_ogg->Rate());
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<WORD>(format.channels * 2);
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  format.extraSize = 18;
  m_buffer = device->CreateStreamBuffer(format, kBufferBytes);
  if (!m_buffer) {
    gLog::Failure("CSoundOgg::Play", "the device cannot stream %s (%u channels at %u Hz)", fileName,
                  unsigned{format.channels}, unsigned{format.samplesPerSec});
    m_ogg.reset();
    return false;
  }
  return true;
}

// The refill thread uses both objects without a lock, so it must be joined before this runs.
void CSoundOgg::Close() {
  m_ogg.reset();
  if (m_buffer) m_buffer->Stop();
  m_buffer.reset();
}

void CSoundOgg::Play(const char* fileName, int loop) {
  if (g_playing || g_fading) return;
  g_stop = false;
  g_trackEnded = false;
  if (!Open(fileName)) return;
  m_loop = loop != 0;
  m_atEnd = false;
  m_volume = 0;
  m_ogg->RawSeekStart();
  void* data = nullptr;
  // Both halves are filled before playback starts; Unlock gets the count really decoded, which is
  // smaller for a track shorter than the buffer.
  if (m_buffer->Lock(0, m_buffer->Size(), &data))
    m_buffer->Unlock(Fill(static_cast<unsigned char*>(data), m_buffer->Size()));
  m_buffer->Play();
  // The thread starts once the buffer exists, so it never sees it change.
  StartThread();
  if (!m_endPump) m_endPump = plat::AddMessagePump([this] { OnTrackEndPump(); });
  g_playing = true;
  g_fading = false;
}

// Decodes until the request is met or the track is over. With 44100 bytes wanted and 10000 left of
// a looping track, it takes those, seeks to the start and reads the other 34100 there. A second
// zero read straight after a seek ends the track, so one that yields nothing cannot spin here
// forever.
DWORD CSoundOgg::Fill(unsigned char* data, DWORD bytes) {
  DWORD got = 0;
  int errors = 0;
  bool rewound = false;
  while (got < bytes && !m_atEnd) {
    const long n = m_ogg->Read(data + got, static_cast<int>(bytes - got));
    if (n > 0) {
      got += static_cast<DWORD>(n);
      rewound = false;
      errors = 0;
    } else if (n < 0) {
      if (++errors >= kMaxReadErrors) m_atEnd = true;  // a gap adds nothing
    } else if (m_loop && !rewound && m_ogg->RawSeekStart()) {
      rewound = true;  // a looping track goes on from its start
    } else {
      m_atEnd = true;
    }
  }
  return got;
}

// A player still alive when the program ends stops its thread first: the
// sound library is torn down after the exit handlers and must not be called then.
void CSoundOgg::StopThreadAtExit() {
  if (CSoundOgg* player = g_player) player->StopThread();
}

void CSoundOgg::StartThread() {
  static const bool registered = std::atexit(StopThreadAtExit) == 0;
  (void)registered;
  // Assigning over a joinable std::thread would terminate the program. Play avoids it because
  // g_playing stays set until Stop has joined the old thread.
  m_quit = false;
  m_thread = std::thread([this] { ThreadProc(); });
}

void CSoundOgg::StopThread() {
  {
    // Set under the mutex so that the change cannot fall between the thread's test of m_quit and
    // its wait, where the signal would be missed.
    std::lock_guard<std::mutex> lock(m_quitMutex);
    m_quit = true;
  }
  m_quitSignal.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CSoundOgg::ThreadProc() {
  std::unique_lock<std::mutex> lock(m_quitMutex);
  while (!m_quit) {
    lock.unlock();
    bool refilled = false, ended = false;
    if (g_player && !g_stop) {
      if (m_buffer->PlayedHalf() >= 0) {
        Refill();
        refilled = true;
      } else {
        // The decoder finishes ahead of the sound, so the track has ended only when the buffered
        // rest is played too.
        ended = m_atEnd && m_buffer->IsDrained();
      }
    }
    lock.lock();
    if (ended) {
      // Only the main thread stops the track (the message pump below).
      g_trackEnded = true;
      return;
    }
    // After a refill the loop looks again at once; only an idle pass sleeps, at most 5 ms against
    // the roughly 250 ms that half the buffer lasts at 44.1 kHz stereo.
    if (!refilled) m_quitSignal.wait_for(lock, std::chrono::milliseconds(kRefillPollMs), [this] { return m_quit; });
  }
}

void CSoundOgg::Refill() {
  if (g_stop || !m_buffer) return;
  const int half = m_buffer->PlayedHalf();
  if (half < 0) return;
  const DWORD bytes = m_buffer->HalfSize();
  void* data = nullptr;
  if (!m_buffer->Lock(static_cast<DWORD>(half) * bytes, bytes, &data)) return;  // tried again next time
  m_buffer->Unlock(Fill(static_cast<unsigned char*>(data), bytes));
}

void CSoundOgg::OnTrackEndPump() {
  // The flag stays set when Stop declines, so a later pump call tries again.
  if (g_trackEnded) Stop();  // waits while a fade runs
}

void CSoundOgg::Stop() {
  if (!g_playing || g_fading) return;
  // This keeps the thread from beginning another refill, the join ends it, and only then may Close
  // free what it was using.
  g_stop = true;
  StopThread();
  Close();
  if (m_endPump) plat::RemoveMessagePump(m_endPump);
  m_endPump = 0;
  g_trackEnded = false;
  g_playing = false;
  g_fading = false;
}

void CSoundOgg::StopMusic() {
  if (!g_playing) return;
  // Stop declines during a fade, so the fade is ended first.
  if (g_fading) {
    plat::KillTimer(nullptr, m_fadeTimer);
    g_fading = false;
  }
  Stop();
}

void CSoundOgg::SetVolume(int volume) {
  m_volume = std::clamp(volume, kSilence, 0);
  if (m_buffer) m_buffer->SetVolume(m_volume);
}

void CSoundOgg::StartFadeTimer() { m_fadeTimer = plat::SetTimer(nullptr, 0, kFadeIntervalMs, FadeTimerProc); }

void CSoundOgg::FadeOut() {
  if (!g_playing || g_fading) return;
  StartFadeTimer();
  m_volume = 0;
  g_fadeStep = kFadeOutStep;
  g_fadeTarget = kFadeOutTarget;
  g_fadingOut = true;
  g_playing = true;
  g_fading = true;
}

void CSoundOgg::PlayFadeIn(const char* fileName, int loop) {
  if (g_playing || g_fading) return;
  Play(fileName, loop);
  if (!g_playing) return;
  StartFadeTimer();
  SetVolume(kFadeInStart);  // the track starts quiet, not at full volume for the first tick
  g_fadeStep = kFadeInStep;
  g_fadeTarget = 0;
  g_fadingOut = false;
  g_playing = true;
  g_fading = true;
}

void CSoundOgg::FadeOutAndPlay(const char* fileName) {
  FadeOut();
  // FadeTimerProc starts the queued track when the fade-out is over. The name is copied, cut at
  // 259 characters, so the caller's string need not last that long.
  g_queued = true;
  std::strncpy(g_nextTrack, fileName ? fileName : "", sizeof g_nextTrack - 1);
  g_nextTrack[sizeof g_nextTrack - 1] = '\0';
}

void CSoundOgg::FadeTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  CSoundOgg* player = g_player;
  if (!player) return;
  const int volume = player->m_volume + g_fadeStep;
  player->SetVolume(volume);
  if (!g_fadingOut) {
    if (volume >= g_fadeTarget) {
      g_playing = true;
      g_fading = false;
      plat::KillTimer(nullptr, player->m_fadeTimer);
    }
    return;
  }
  if (volume > g_fadeTarget) return;
  g_playing = true;
  // Cleared before Stop, which would otherwise return at once.
  g_fading = false;
  player->Stop();
  // Must come before PlayFadeIn, which stores the new fade's timer in m_fadeTimer; killing it
  // afterwards would end the fade-in instead.
  plat::KillTimer(nullptr, player->m_fadeTimer);
  if (g_queued) {
    const std::string next = g_nextTrack;
    player->PlayFadeIn(next.c_str(), 1);
    g_queued = false;
  }
}
