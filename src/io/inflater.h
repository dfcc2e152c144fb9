#pragma once
// The converter's one zlib decompressor: compressed movies (raw deflate, the
// wrapper read by their reader), and the zlib data of pictures (the lossless
// bitmaps, the alpha planes of JPEG pictures). The caller hands it input a piece
// at a time and takes the output into room of its own.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvanta {

class Inflater {
 public:
  enum class Format : std::uint8_t {
    kZlib,        // the zlib wrapper (header, check value) checked by zlib
    kRawDeflate,  // deflate data alone
  };
  enum class Status : std::uint8_t {
    kOk,       // more output may come with more input or more room
    kEnd,      // the deflate data ended
    kDamaged,  // the data is not deflate data (message() says why)
  };

  explicit Inflater(Format format);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // False when zlib could not be started (or the build has no zlib).
  bool started() const;
  // The next piece of input; the caller keeps it until InputLeft() is 0 or it
  // gives another one.
  void Give(const std::uint8_t* data, std::size_t size);
  std::size_t InputLeft() const;
  // Inflates into dest[0, size) as far as the input given reaches; `produced`
  // receives the bytes written.
  Status Inflate(std::uint8_t* dest, std::size_t size, std::size_t& produced);
  // Zlib's words for damaged data.
  const char* message() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvanta
