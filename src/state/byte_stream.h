// Little-endian fixed-width fields over a byte buffer, as the game's binary files keep them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "state/sjis.h"

namespace torvo {

class ByteWriter {
 public:
  // The low 16 bits, low byte first.
  void Short(std::int32_t v) {
    bytes_.push_back(static_cast<char>(v & 0xFF));
    bytes_.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  void Bytes(const char* data, std::size_t n) { bytes_.append(data, n); }
  // The whole field, its NUL and whatever follows included.
  template <std::size_t N>
  void Field(const TextField<N>& f) {
    Bytes(f.data(), N);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// A reader that leaves whatever it cannot reach untouched, as a file that ends early does.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  // Reads a signed 16-bit value into v; false (v unchanged) when fewer than 2 bytes remain.
  bool Short(std::int32_t& v) {
    if (Left() < 2) {
      pos_ = bytes_.size();
      return false;
    }
    auto lo = static_cast<std::uint8_t>(bytes_[pos_]);
    auto hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
    v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    pos_ += 2;
    return true;
  }
  // Copies up to n bytes; a short read fills what it can. True when all n were there.
  bool Bytes(char* dst, std::size_t n) {
    std::size_t got = std::min(n, Left());
    std::memcpy(dst, bytes_.data() + pos_, got);
    pos_ += got;
    return got == n;
  }
  // Reads a whole field and makes it safe to use (NUL-terminated, no dangling lead byte).
  template <std::size_t N>
  bool Field(TextField<N>& f) {
    bool whole = Bytes(f.data(), N);
    TerminateField(f);
    return whole;
  }
  std::size_t Left() const { return bytes_.size() - pos_; }
  std::size_t Position() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace torvo
