/*
 * Builds four parallel tables from one list of numerators and one of denominators, so that a given
 * index means the same fraction in each table.
 */
#include "tessor_fractions.h"

#include "brtl_text.h"

namespace tessor {

void DEF_FRACTIONS() {
  static constexpr int num[35] = {1, 1, 2, 4, 5, 1, 3, 5, 1, 2, 3, 4, 6, 1, 5, 7, 1, 2,
                                  3, 4, 5, 6, 8, 1, 3, 5, 7, 9, 1, 2, 4, 5, 7, 8, 10};
  static constexpr int den[35] = {2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 7, 7,
                                  7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9};
  for (int i = 0; i < 35; ++i) {
    std::string t = std::to_string(num[i]) + "/" + std::to_string(den[i]);
    // The longest word, "-10/9", has five characters and so ends in seven blanks.
    FRACTION_text[i] = brtl::pad(t, 12);
    FRACTION_text_negative[i] = brtl::pad("-" + t, 12);
    FRACTION_value[i] = static_cast<float>(num[i]) / static_cast<float>(den[i]);
    FRACTION_value_negative[i] = -FRACTION_value[i];
  }
}

}  // namespace tessor
