// Routines of the reflection analysis that no command runs: the statistics
// of normalised structure factors, exchange sorts and index reorderings,
// and the X-ray anode of a wavelength.
#include <algorithm>
#include <cmath>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"

namespace tessor {

namespace f = brtl::fmt;

// Scales all F2 held by one overall mean, with no resolution shells, fills the E2 and E arrays for
// reflections 1 to n_ref, and prints their averages beside fixed centro and non-centro values.
void STATISTICS_ON_E2() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "statistics_on_E2");
  WRITE_INFO("   ---- E and E2 statistics: ");
  WRITE_INFO("");
  const int n = n_ref;
  const float fn = static_cast<float>(n);
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += F2(i);
  const float mean_F2 = sum / fn;
  float s_e2 = 0.0f, s_dev = 0.0f, s_e = 0.0f;
  for (int i = 1; i <= n; ++i) {
    // Dividing by the mean makes the average of E2 come out at 1 up to rounding. Both sums here
    // take E2 before the floor below is applied, so negative intensities still count in them.
    E2(i) = F2(i) / mean_F2;
    s_e2 += E2(i);
    s_dev += std::fabs(E2(i) - 1.0f);
  }
  int above[3] = {0, 0, 0};
  for (int i = 1; i <= n; ++i) {
    // The floor keeps the square root defined for a zero or negative F2: such a reflection gets E
    // = 0.01.
    E2(i) = std::max(E2(i), 0.0001f);
    E(i) = std::sqrt(E2(i));
    s_e += E(i);
    // The counts are cumulative: E = 2.5 adds to both the >1 and the >2 count.
    for (int t = 0; t < 3; ++t)
      if (E(i) > static_cast<float>(t + 1)) ++above[t];
  }
  auto pc = [fn](int c) { return static_cast<float>(c) * 100.0f / fn; };
  WRITE_INFO(" " + std::string("               centro      non-centro            exp."));
  const char* f3 = "(A,F6.3,10X,F6.3,10X,F6.3)";
  const char* f2 = "(A,F5.2,10X,F6.2,11X,F5.2)";
  WRITE_INFO(f::format_line(f3, {"  <ABS(E)**2>:  ", 1.0f, 1.0f, s_e2 / fn}));
  WRITE_INFO(f::format_line(f3, {"  <ABS(E2-1)>:  ", 0.968f, 0.736f, s_dev / fn}));
  WRITE_INFO(f::format_line(f3, {"     <ABS(E)>:  ", 0.798f, 0.886f, s_e / fn}));
  WRITE_INFO(f::format_line(f2, {"  %ABS(E)>1.0:  ", 31.7f, 36.8f, pc(above[0])}));
  WRITE_INFO(f::format_line(f2, {"  %ABS(E)>2.0:  ", 4.6f, 1.8f, pc(above[1])}));
  WRITE_INFO(f::format_line(f2, {"  %ABS(E)>3.0:  ", 0.3f, 0.01f, pc(above[2])}));
}

namespace {

// Exchange sort of key(1..n) with its companions; `before(a, b)` tells when
// a key at a later position goes before the one at the earlier position.
template <class Before>
void exchange_sort(const std::string& label, int n, std::span<float> key, std::span<int> h_, std::span<int> k_,
                   std::span<int> l_, std::initializer_list<std::span<int>> more, Before before) {
  auto at = [](auto& a, int i) -> auto& { return a[static_cast<std::size_t>(i - 1)]; };
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      // After pass i, position i holds its final key. Equal keys are not exchanged with each
      // other, yet their order may still change: 2a, 2b, 1 sorted upwards gives 1, 2b, 2a.
      if (!before(at(key, j), at(key, i))) continue;
      std::swap(at(key, i), at(key, j));
      std::swap(at(h_, i), at(h_, j));
      std::swap(at(k_, i), at(k_, j));
      std::swap(at(l_, i), at(l_, j));
      // An empty companion is skipped; any other must hold at least n values, as it follows every
      // exchange of the key.
      for (std::span<int> a : more)
        if (!a.empty()) std::swap(at(a, i), at(a, j));
    }
    if (i % 1000 == 0) SORT_PROGRESS_LINE(i, label, at(key, i), at(h_, i), at(k_, i), at(l_, i));
  }
  // The loop stops at n - 1, so the last position is reported here.
  if (n > 0) SORT_PROGRESS_LINE(n, label, at(key, n), at(h_, n), at(k_, n), at(l_, n));
}

// Entry i of the result is the element whose 1-based position is index(i); sign "-" reads the
// index from its end. With a = 30, 10, 20 and index = 2, 3, 1 the result is 10, 20, 30, or 30, 20,
// 10 with "-".
template <class T>
void reorder(int n, std::span<T> a, std::span<const int> index, std::string_view sign) {
  // The copy is needed because writing into a directly would overwrite elements still to be
  // fetched.
  std::vector<T> t(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    int q = sign == "-" ? index[static_cast<std::size_t>(n - i)] : index[static_cast<std::size_t>(i - 1)];
    t[static_cast<std::size_t>(i - 1)] = a[static_cast<std::size_t>(q - 1)];
  }
  std::copy(t.begin(), t.end(), a.begin());
}

}  // namespace

// The word only chooses the label of the progress lines; an unknown one leaves it empty and the
// sort is the same.
void CLASSEMENT_PAR_ORDRE_CROISSANT(std::string_view word, int n, std::span<float> key, std::span<int> h_,
                                    std::span<int> k_, std::span<int> l_, std::initializer_list<std::span<int>> more) {
  std::string w(brtl::trim_right(word));
  // "isig" must be tested before the first-letter test, which would label it "intensity".
  std::string label = w == "stl"     ? "Sintheta/lambda"
                      : w == "d"     ? "d_hkl"
                      : w == "theta" ? "theta"
                      : w == "isig"  ? "I/sig"
                      : !w.empty() && w[0] == 'i' ? "intensity"
                                                  : "";
  exchange_sort(label, n, key, h_, k_, l_, more, [](float a, float b) { return a < b; });
}

void CLASSEMENT_PAR_ORDRE_DECROISSANT(std::string_view word, int n, std::span<float> key, std::span<int> h_,
                                      std::span<int> k_, std::span<int> l_,
                                      std::initializer_list<std::span<int>> more) {
  std::string w(brtl::trim_right(word));
  std::string label = w == "int" ? "Intensity" : w == "isig" ? "I/sig" : "";
  exchange_sort(label, n, key, h_, k_, l_, more, [](float a, float b) { return a > b; });
}

void ORDERED_REAL_ARRAY(int n, std::span<float> a, std::span<const int> index, std::string_view sign) {
  reorder(n, a, index, sign);
}

void ORDERED_INT_ARRAY(int n, std::span<int> a, std::span<const int> index, std::string_view sign) {
  reorder(n, a, index, sign);
}

// A wavelength of 1.5418 lies 0.0018 from 1.54 and gives "Cu" padded to 16 characters. When no
// line matches, anode keeps its previous value.
void GET_TARGET(float wavelength, std::string& anode) {
  struct Line {
    float wave;
    const char* symbol;
  };
  static const Line lines[5] = {{2.29f, "Cr"}, {1.93f, "Fe"}, {1.54f, "Cu"}, {0.71f, "Mo"}, {0.556f, "Ag"}};
  for (const Line& x : lines) {
    // The table's wavelengths are at least 0.15 apart, so at most one can match within 0.01 and
    // their order does not matter.
    if (std::fabs(wavelength - x.wave) < 0.01f) {
      anode = brtl::pad(x.symbol, 16);
      return;
    }
  }
}

}  // namespace tessor
