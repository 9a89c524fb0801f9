// The free-format number reader: every word of a line as a number.
#include <array>

#include "BRTL_String_Utilities_core.h"
#include "BRTL_String_Utilities_words.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::array<float, 20> vet{};
  std::array<int, 20> ivet{};
  int iv = 0;
  BRTL_String_Utilities::init_err_string();
  BRTL_String_Utilities::GETNUM(line, vet, ivet, iv);
  if (iv < 0 || iv > 20) std::abort();
  return 0;
}
