#pragma once
// The music player: one Ogg Vorbis track at a time, decoded into a
// two-half streaming buffer by a refill thread, with volume fades on a
// 20 ms timer. Its operations run on the main thread; the refill thread
// only refills and reports the end of the track, which the main loop's
// message pump then stops.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win_types.h"

namespace plat {
class MusicStream;
class StreamBuffer;
}  // namespace plat

class CSoundOgg {
 public:
  static constexpr DWORD kBufferBytes = 88200;  // half a second of 44.1 kHz 16-bit stereo
  static constexpr UINT kFadeIntervalMs = 20;

  // The first player constructed becomes the process-wide one.
  CSoundOgg();
  virtual ~CSoundOgg();
  CSoundOgg(const CSoundOgg&) = delete;
  CSoundOgg& operator=(const CSoundOgg&) = delete;

  static CSoundOgg* GetInstance();
  static bool IsPlaying();
  static bool IsFading();
  // The refill thread found the track's end; the main thread's pump stops
  // the track once no fade runs.
  static bool HasReachedTheEnd();
  // The shared play and fade state as at load; no player may be alive.
  static void ResetForTest();

  void Init() {}
  void Play(const char* fileName, int loop);
  void Stop();
  void StopMusic();
  void FadeOut();
  void PlayFadeIn(const char* fileName, int loop);
  void FadeOutAndPlay(const char* fileName);
  void SetVolume(int volume);
  int GetVolume() const { return m_volume; }

 private:
  bool Open(const char* fileName);
  void Close();
  void StartThread();
  void StopThread();
  static void StopThreadAtExit();
  void ThreadProc();
  void Refill();
  DWORD Fill(unsigned char* data, DWORD bytes);
  void StartFadeTimer();
  void OnTrackEndPump();
  static void FadeTimerProc(HWND, UINT, UINT_PTR, DWORD);

  std::unique_ptr<plat::StreamBuffer> m_buffer;
  std::unique_ptr<plat::MusicStream> m_ogg;
  std::thread m_thread;
  std::mutex m_quitMutex;
  std::condition_variable m_quitSignal;
  bool m_quit = false;
  bool m_loop = false;
  std::atomic<bool> m_atEnd{false};  // the decoder has nothing more to give
  int m_volume = 0;
  UINT_PTR m_fadeTimer = 0;
  int m_endPump = 0;
};
