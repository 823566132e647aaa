#include "generation/character_mapping.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QH_HAVE_AVX512_MAPPING 1
#endif

namespace qinghe {

namespace {

#ifdef QH_HAVE_AVX512_MAPPING
// 64 bytes a step: the character of every byte looked up in the 256-entry table (two 128-entry
// lookups joined on the top bit), the accepted ones packed together. About twenty times the
// speed of the byte-by-byte loop, whose every store waits for the one before.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"))) CharacterMapping::Progress
mapAvx512(const std::array<char, 256>& table, std::uint32_t limit,
          std::span<const std::uint8_t> bytes, std::span<char> out) {
  constexpr std::size_t kStep = 64;
  const __m512i table0 = _mm512_loadu_si512(table.data());
  const __m512i table1 = _mm512_loadu_si512(table.data() + 64);
  const __m512i table2 = _mm512_loadu_si512(table.data() + 128);
  const __m512i table3 = _mm512_loadu_si512(table.data() + 192);
  const __m512i limitBytes = _mm512_set1_epi8(static_cast<char>(limit));
  std::size_t used = 0;
  std::size_t written = 0;
  // The packed store writes all 64 lanes: only while that much room is left.
  while (bytes.size() - used >= kStep && out.size() - written >= kStep) {
    const __m512i random = _mm512_loadu_si512(bytes.data() + used);
    const __m512i low = _mm512_permutex2var_epi8(table0, random, table1);
    const __m512i high = _mm512_permutex2var_epi8(table2, random, table3);
    const __m512i characters = _mm512_mask_blend_epi8(_mm512_movepi8_mask(random), low, high);
    const __mmask64 accepted =
        limit >= 256 ? ~__mmask64{0} : _mm512_cmplt_epu8_mask(random, limitBytes);
    _mm512_storeu_si512(out.data() + written, _mm512_maskz_compress_epi8(accepted, characters));
    written += static_cast<std::size_t>(__builtin_popcountll(accepted));
    used += kStep;
  }
  return {used, written};
}

bool processorHasAvx512Mapping() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi") != 0 &&
         __builtin_cpu_supports("avx512vbmi2") != 0;
}
#endif

}  // namespace

CharacterMapping::CharacterMapping(std::string_view characters)
    : size_(characters.size()),
      limit_(256U - (256U % static_cast<std::uint32_t>(characters.size()))) {
  std::copy(characters.begin(), characters.end(), characters_.begin());
  for (std::uint32_t b = 0; b < 256U; ++b) {
    table_[b] = characters[b % characters.size()];
  }
}

bool CharacterMapping::vectorised() {
#ifdef QH_HAVE_AVX512_MAPPING
  static const bool has = processorHasAvx512Mapping();
  return has;
#else
  return false;
#endif
}

CharacterMapping::Progress CharacterMapping::mapByteByByte(std::span<const std::uint8_t> bytes,
                                                           std::span<char> out) const {
  // Locals: stores through a char pointer could alias the members, which would make the
  // compiler reload them for every byte.
  const char* const table = table_.data();
  const std::uint32_t limit = limit_;
  char* const target = out.data();
  std::size_t used = 0;
  std::size_t written = 0;
  while (used < bytes.size() && written < out.size()) {
    // A byte gives at most one character, so this many bytes cannot overrun the output.
    const std::size_t take = std::min(bytes.size() - used, out.size() - written);
    const std::uint8_t* random = bytes.data() + used;
    // Branch-free: every byte is written, but only an accepted one moves the position on.
    for (std::size_t i = 0; i < take; ++i) {
      target[written] = table[random[i]];
      written += random[i] < limit ? 1U : 0U;
    }
    used += take;
  }
  return {used, written};
}

CharacterMapping::Progress CharacterMapping::map(std::span<const std::uint8_t> bytes,
                                                 std::span<char> out) const {
  Progress done{0, 0};
#ifdef QH_HAVE_AVX512_MAPPING
  if (vectorised()) {
    done = mapAvx512(table_, limit_, bytes, out);
  }
#endif
  const Progress rest = mapByteByByte(bytes.subspan(done.bytesUsed), out.subspan(done.written));
  return {done.bytesUsed + rest.bytesUsed, done.written + rest.written};
}

}  // namespace qinghe
