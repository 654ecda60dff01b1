/*
 * Encodes float samples into an Ogg Vorbis stream held in memory. WriteOggVorbis checks the
 * settings, starts an Encoder, which emits the stream's headers, then feeds it blocks of frames
 * and a last empty write that ends the stream. Each write drains analysis blocks into packets and
 * packets into pages, all appended to one byte buffer.
 */
#include "tools/data_writers/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace data_writers {
namespace {

constexpr int kSerial = 1;           // fixed, so the output is repeatable
constexpr long kBlockFrames = 1024;  // frames handed to the encoder at a time

void Append(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Everything one encoder needs, released in reverse order.
class Encoder {
 public:
  Encoder() { vorbis_info_init(&info_); }
  ~Encoder() {
    // These three states exist only after Start succeeds, while info_ is set up in the constructor
    // and comment_ starts zeroed, so both can be cleared either way.
    if (started_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  // A copy would make two destructors free the same library state.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool Start(int channels, long rate, float quality, Bytes& out) {
    if (vorbis_encode_init_vbr(&info_, channels, rate, quality) != 0) return false;
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, kSerial);
    started_ = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // Flushing, unlike pageout, forces out part-filled pages, so the first audio packet begins on
    // a fresh page, as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page)) Append(out, page);
    return true;
  }

  // Hands `frames` frames to the encoder (0 ends the stream) and collects
  // the pages that are ready.
  void Write(const float* samples, int channels, long frames, Bytes& out) {
    if (frames > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
      // Splits interleaved samples by channel: in stereo, frame 3 comes from samples 6 and 7.
      for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[f * channels + c];
    }
    vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      // No packet is taken here because the bitrate manager hands them out below.
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet)) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page)) Append(out, page);
      }
    }
  }

 private:
  vorbis_info info_;
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool started_ = false;
};

}  // namespace

Bytes WriteOggVorbis(const std::vector<float>& samples, int channels, long rate, float quality) {
  Bytes out;
  if (channels < 1 || channels > 2 || rate <= 0) return out;
  Encoder encoder;
  if (!encoder.Start(channels, rate, quality, out)) return {};
  // An incomplete last frame is dropped: 5 stereo samples make 2 frames.
  const long frames = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
  // For example, 2500 frames go in as 1024, 1024 and 452.
  for (long done = 0; done < frames; done += kBlockFrames)
    encoder.Write(samples.data() + done * channels, channels, std::min(kBlockFrames, frames - done), out);
  encoder.Write(nullptr, channels, 0, out);
  return out;
}

}  // namespace data_writers
