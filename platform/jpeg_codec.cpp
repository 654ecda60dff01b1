#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace plat {
namespace {

// The library reports errors through error_exit and expects it not to
// return: it jumps back to the caller's setjmp instead of ending the process.
struct ReturningError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ReturningError*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}
void QuietOutput(j_common_ptr) {}

void InitError(ReturningError* err) {
  jpeg_std_error(&err->base);
  err->base.error_exit = JumpBack;
  err->base.emit_message = Quiet;
  err->base.output_message = QuietOutput;
}

// A source over bytes in memory. When they run out, a made-up end-of-image
// marker is handed out so that the library stops, and `exhausted` records
// that the data was short.
struct MemorySource {
  jpeg_source_mgr base;
  bool exhausted;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* src = reinterpret_cast<MemorySource*>(info->src);
  src->exhausted = true;
  src->base.next_input_byte = kEndOfImage;
  src->base.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  auto* src = reinterpret_cast<MemorySource*>(info->src);
  if (count <= 0) return;
  while (static_cast<std::size_t>(count) > src->base.bytes_in_buffer) {
    count -= static_cast<long>(src->base.bytes_in_buffer);
    FillInput(info);
  }
  src->base.next_input_byte += count;
  src->base.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Every scan codes each of its blocks with at least one bit, and every
// component has a first scan, so the bytes from the first scan on must hold
// one bit for each 8 x 8 block of every component. A header that claims
// more than that is refused before anything of its size is made.
bool EntropyDataCanHold(const jpeg_decompress_struct& info, const MemorySource& src) {
  if (src.exhausted) return false;
  std::uint64_t blocks = 0;
  for (int i = 0; i < info.num_components; ++i)
    blocks += std::uint64_t(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
  return std::uint64_t(src.base.bytes_in_buffer) * 8 >= blocks;
}

// Runs the decoder; only plain data lives in this frame, so the jump back
// from an error skips no destructor. Returns false on any error.
bool DecodeInto(jpeg_decompress_struct* info, MemorySource* src, JpegImage* out) {
  ReturningError* err = reinterpret_cast<ReturningError*>(info->err);
  if (setjmp(err->jump)) return false;

  jpeg_create_decompress(info);
  info->src = &src->base;
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  const std::size_t pixels = std::size_t(info->image_width) * info->image_height;
  if (pixels == 0 || pixels > kMaxJpegPixels || !EntropyDataCanHold(*info, *src)) return false;
  info->out_color_space = JCS_RGB;
  if (!jpeg_start_decompress(info)) return false;
  if (info->output_components != 3) return false;

  const std::size_t stride = std::size_t(info->output_width) * 3;
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  out->rgb.resize(stride * info->output_height);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = out->rgb.data() + stride * info->output_scanline;
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
  }
  // Data that ran out, even if only its end marker, leaves a made-up image.
  if (src->exhausted) return false;
  jpeg_finish_decompress(info);
  return true;
}

struct EncodeOutput {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool EncodeInto(jpeg_compress_struct* info, const std::uint8_t* rgb, int width, int height, int quality,
                bool progressive, EncodeOutput* result) {
  ReturningError* err = reinterpret_cast<ReturningError*>(info->err);
  if (setjmp(err->jump)) return false;

  jpeg_create_compress(info);
  jpeg_mem_dest(info, &result->buffer, &result->size);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  if (progressive) jpeg_simple_progression(info);
  jpeg_start_compress(info, TRUE);
  const std::size_t stride = std::size_t(width) * 3;
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * info->next_scanline);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t length, JpegImage* out) {
  out->width = out->height = 0;  // the pixels' buffer is kept for an image of its size
  if (!data || length == 0) {
    out->rgb.clear();
    return false;
  }

  ReturningError err;
  InitError(&err);
  MemorySource src{};
  src.base.next_input_byte = data;
  src.base.bytes_in_buffer = length;
  src.base.init_source = InitSource;
  src.base.fill_input_buffer = FillInput;
  src.base.skip_input_data = SkipInput;
  src.base.resync_to_restart = jpeg_resync_to_restart;
  src.base.term_source = TermSource;

  jpeg_decompress_struct info{};
  info.err = &err.base;
  const bool ok = DecodeInto(&info, &src, out);
  jpeg_destroy_decompress(&info);
  if (!ok) {
    out->width = out->height = 0;
    out->rgb.clear();
  }
  return ok;
}

bool EncodeJpeg(const std::uint8_t* rgb, int width, int height, int quality, bool progressive,
                std::vector<std::uint8_t>* out) {
  out->clear();
  if (!rgb || width <= 0 || height <= 0) return false;

  ReturningError err;
  InitError(&err);
  jpeg_compress_struct info{};
  info.err = &err.base;
  EncodeOutput result;
  const bool ok = EncodeInto(&info, rgb, width, height, quality, progressive, &result);
  jpeg_destroy_compress(&info);
  if (ok && result.buffer) out->assign(result.buffer, result.buffer + result.size);
  std::free(result.buffer);
  return ok;
}

}  // namespace plat
