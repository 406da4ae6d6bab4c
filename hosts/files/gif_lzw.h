// The LZW image data of a GIF frame of 16 colours, written without giflib's
// hashed string table: the same codes giflib writes, for a fraction of its
// time (a direct table of each code's 16 successors).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class GifLzw {
  public:
    GifLzw();
    // Appends an image's data to out: the minimum code size, the codes in
    // sub-blocks of at most 255 bytes and the empty block that ends them.
    // Pixels are the low 4 bits of width x height bytes, rows `stride`
    // bytes apart.
    void encode(const uint8_t* first, std::ptrdiff_t stride, int width, int height,
                std::vector<uint8_t>& out);

  private:
    void put(unsigned code);
    void reset_table();

    std::vector<uint16_t> next_;   // [code * 16 + pixel]: the longer string's code, 0 if none
    std::vector<uint32_t> used_;   // the entries of next_ set since the last reset
    // Runs of one colour skip the walk through their codes: a code that
    // stands for n copies of colour c has run_colour_ c (else 0xFF) and
    // run_length_ n; codes of 1 to longest_[c] copies all exist, as
    // run_code_[c * 4096 + n].
    std::vector<uint8_t> run_colour_;
    std::vector<uint16_t> run_length_;
    std::vector<uint16_t> run_code_;
    unsigned longest_[16] = {};
    std::vector<uint8_t> bytes_;   // the code stream before it is cut into blocks
    uint64_t acc_ = 0;             // bits not yet whole bytes, lowest first
    unsigned nacc_ = 0;
    unsigned bits_ = 0, limit_ = 0, running_ = 0;
};

}  // namespace pc
