#include "engine/audio/vorbis_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include "engine/audio/audio_clip.h"

namespace engine::vorbis_decoder {

namespace {

// The bytes as a file for libvorbisfile's callbacks.
struct Memory {
  std::string_view bytes;
  size_t at = 0;
};

size_t Read(void* into, size_t size, size_t count, void* source) {
  auto& memory = *static_cast<Memory*>(source);
  if (size == 0 || count == 0) return 0;
  size_t items = std::min(count, (memory.bytes.size() - memory.at) / size);
  std::memcpy(into, memory.bytes.data() + memory.at, items * size);
  memory.at += items * size;
  return items;
}

// Read as a stream, front to back, without seeking: the whole sound is decoded anyway, and a
// seekable open would search the file for its chained parts and start past a first part
// that fits in one page.
constexpr ov_callbacks kCallbacks{Read, nullptr, nullptr, nullptr};

// Owns an opened (or half-opened) stream. libvorbisfile clears a stream whose open failed,
// and clearing a cleared one is harmless, so every path ends in one ov_clear.
struct File {
  Memory memory;
  OggVorbis_File vf{};
  explicit File(std::string_view bytes) : memory{bytes} {}
  ~File() { ov_clear(&vf); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

const char* Reason(long code) {
  switch (code) {
    case OV_HOLE: return "the data has a gap or a damaged page";
    case OV_EREAD: return "it could not be read";
    case OV_EFAULT: return "the decoder failed";
    case OV_EIMPL: return "it uses a feature the decoder lacks";
    case OV_EINVAL: return "the stream is invalid";
    case OV_ENOTVORBIS: return "it is not Vorbis";
    case OV_EBADHEADER: return "a Vorbis header is damaged";
    case OV_EVERSION: return "it is an unknown Vorbis version";
    case OV_ENOTAUDIO: return "it holds no audio";
    case OV_EBADPACKET: return "a packet is damaged";
    case OV_EBADLINK: return "a chained part is damaged";
    case OV_ENOSEEK: return "it cannot be searched";
    default: return "the decoder gave an unknown error";
  }
}

// libvorbisfile recovers from lost pages and decodes what is there; a damaged sound is
// refused instead, so every page must be whole, in one run from the first byte, and the
// last must close its stream.
bool PagesAreWhole(std::string_view bytes, std::string& error) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  bool whole = true;
  bool closed = false;
  size_t fed = 0;
  ogg_page page;
  while (whole) {
    long found = ogg_sync_pageseek(&sync, &page);
    if (found > 0) {
      closed = ogg_page_eos(&page) != 0;
      continue;
    }
    if (found < 0) {
      error = "bad Ogg Vorbis: damaged or foreign bytes between its pages";
      whole = false;
      break;
    }
    if (fed == bytes.size()) break;
    size_t chunk = std::min<size_t>(bytes.size() - fed, 64 * 1024);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk));
    if (buffer == nullptr) {
      error = "bad Ogg Vorbis: out of memory";
      whole = false;
      break;
    }
    std::memcpy(buffer, bytes.data() + fed, chunk);
    ogg_sync_wrote(&sync, static_cast<long>(chunk));
    fed += chunk;
  }
  if (whole && !closed) {
    error = "bad Ogg Vorbis: the stream is cut short";
    whole = false;
  } else if (whole && sync.fill > sync.returned) {
    error = "bad Ogg Vorbis: bytes after its last page";
    whole = false;
  }
  ogg_sync_clear(&sync);
  return whole;
}

}  // namespace

Result Decode(std::string_view bytes, DecodedSound& out, std::string& error) {
  File file(bytes);
  const int tested = ov_test_callbacks(&file.memory, &file.vf, nullptr, 0, kCallbacks);
  if (tested != 0 && bytes.substr(0, 4) != "OggS") return Result::NotVorbis;
  // An Ogg stream from here on; cuts and damaged pages are told apart from bad headers.
  if (!PagesAreWhole(bytes, error)) return Result::Refused;
  if (tested != 0) {
    error = std::string("bad Ogg Vorbis: ") + Reason(tested);
    return Result::Refused;
  }
  if (int opened = ov_test_open(&file.vf); opened != 0) {
    error = std::string("bad Ogg Vorbis: ") + Reason(opened);
    return Result::Refused;
  }
  const vorbis_info* info = ov_info(&file.vf, -1);
  if (info == nullptr) {
    error = "bad Ogg Vorbis: no stream information";
    return Result::Refused;
  }
  const int channels = info->channels;
  const long rate = info->rate;
  if (std::string shape = AudioClip::CheckShape(channels, rate); !shape.empty()) {
    error = "unsupported Ogg Vorbis: " + shape;
    return Result::Refused;
  }
  const size_t maxSamples = AudioClip::MaxFrames(channels, static_cast<int>(rate)) * static_cast<size_t>(channels);
  std::vector<int16_t> pcm;
  char buffer[16 * 1024];
  const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  long serial = ov_serialnumber(&file.vf, -1);
  for (;;) {
    int link = 0;
    long got = ov_read(&file.vf, buffer, sizeof buffer, bigEndian, 2, 1, &link);
    if (got == 0) break;
    // The reader marks the step into the next chained part as a hole; a hole within one
    // part is damage.
    if (got == OV_HOLE && ov_serialnumber(&file.vf, -1) != serial) {
      serial = ov_serialnumber(&file.vf, -1);
      continue;
    }
    if (got < 0) {
      error = std::string("bad Ogg Vorbis: ") + Reason(got);
      return Result::Refused;
    }
    const vorbis_info* part = ov_info(&file.vf, -1);  // the part being read
    if (part == nullptr || part->channels != channels || part->rate != rate) {
      error = "unsupported Ogg Vorbis: its chained parts differ in channels or rate";
      return Result::Refused;
    }
    size_t values = static_cast<size_t>(got) / sizeof(int16_t);
    if (pcm.size() + values > maxSamples) {
      error = "unsupported Ogg Vorbis: longer than a clip may be";
      return Result::Refused;
    }
    size_t at = pcm.size();
    pcm.resize(at + values);
    std::memcpy(pcm.data() + at, buffer, values * sizeof(int16_t));
  }
  if (pcm.size() % static_cast<size_t>(channels) != 0) {
    error = "bad Ogg Vorbis: a partial sample frame";
    return Result::Refused;
  }
  out.channels = channels;
  out.frequency = static_cast<int>(rate);
  out.pcm = std::move(pcm);
  return Result::Decoded;
}

}  // namespace engine::vorbis_decoder
