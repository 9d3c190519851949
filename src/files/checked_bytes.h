// The building blocks of the game's own checked file formats (match records, the hill):
// little-endian fields written in order, a reader that fails, rather than pads, when the bytes run
// out, and the CRC-32 that closes each file.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "state/sjis.h"

namespace torvo {

inline std::uint32_t Crc32Of(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

class LittleEndianWriter {
 public:
  void U8(unsigned v) { bytes_ += static_cast<char>(v & 0xFF); }
  void U16(unsigned v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Raw(std::string_view b) { bytes_ += b; }
  template <std::size_t N>
  void Field(const TextField<N>& f) {
    bytes_.append(f.data(), N);
  }
  // Closes the file: the CRC-32 of everything written so far.
  void Seal() { U32(Crc32Of(bytes_)); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Reads fields in order; once the bytes run out every later read gives 0 and ok() is false.
class CheckedReader {
 public:
  explicit CheckedReader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return bytes_.size() - pos_; }
  unsigned U8() {
    if (left() < 1) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  unsigned U16() {
    unsigned lo = U8();
    return lo | (U8() << 8);
  }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::string_view Raw(std::size_t n) {
    if (left() < n) {
      ok_ = false;
      pos_ = bytes_.size();
      return {};
    }
    std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }
  // A whole text field, made safe to use (NUL-terminated, no dangling lead byte).
  template <std::size_t N>
  void Field(TextField<N>& f) {
    std::string_view b = Raw(N);
    if (!ok_) return;
    std::memcpy(f.data(), b.data(), N);
    TerminateField(f);
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Whether bytes end with the CRC-32 of everything before it.
inline bool EndsWithItsCrc(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  CheckedReader tail(bytes.substr(bytes.size() - 4));
  return tail.U32() == Crc32Of(bytes.substr(0, bytes.size() - 4));
}

}  // namespace torvo
