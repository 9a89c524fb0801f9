/*
 * Both menu filters take one path: Smooth_Fourier and Smooth_Polynomial hand run_smoothing a test
 * on the profile kind and a function that works on a span of intensities. run_smoothing asks for
 * the options, checks the window and then smooths in place or on a copy appended to the profile
 * store. The Fourier filter goes down through smooft and realft to Complex_FFT and back again,
 * with values counted from 1 inside the transforms.
 */
#include "calculations/smoothing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "calculations/calc_common.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "shell/resources.h"

namespace vireo2006 {

// The weights add up to 35, so a constant stretch keeps its level, while a lone spike 0, 0, 35, 0,
// 0 comes down to 17 at its centre.
void Smooth_Five_Points(std::span<float> y) {
  const std::size_t n = y.size();
  if (n < 5) return;
  const std::vector<float> c(y.begin(), y.end());
  for (std::size_t i = 2; i + 2 < n; ++i)
    y[i] = (-3.0f * c[i - 2] + 12.0f * c[i - 1] + 17.0f * c[i] + 12.0f * c[i + 1] - 3.0f * c[i + 2]) / 35.0f;
}

void Complex_FFT(std::span<float> data, int nn, int direction) {
  // 1-based view of the packed values.
  auto d = [&](std::size_t i) -> float& { return data[i - 1]; };
  const std::size_t n = 2 * static_cast<std::size_t>(nn);
  if (nn < 1 || data.size() < n) return;
  // Puts the complex values in bit-reversed order, j being the mirrored place of i. With nn = 8, j
  // runs 1, 9, 5, 13, ..., so the second value changes places with the fifth; the test j > i swaps
  // a pair once instead of swapping it back later.
  std::size_t j = 1;
  for (std::size_t i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(d(j), d(i));
      std::swap(d(j + 1), d(i + 1));
    }
    std::size_t m = n / 2;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  // Each pass merges neighbouring transforms of mmax / 2 complex values into ones twice as long
  // until a single one of nn values is left; this doubling is why nn must be a power of 2.
  std::size_t mmax = 2;
  while (n > mmax) {
    const std::size_t istep = 2 * mmax;
    const double theta = 6.28318530717959 / (direction * static_cast<double>(mmax));
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= n; i += istep) {
        const std::size_t k = i + mmax;
        const float tr = static_cast<float>(wr) * d(k) - static_cast<float>(wi) * d(k + 1);
        const float ti = static_cast<float>(wr) * d(k + 1) + static_cast<float>(wi) * d(k);
        d(k) = d(i) - tr;
        d(k + 1) = d(i + 1) - ti;
        d(i) += tr;
        d(i + 1) += ti;
      }
      const double w = wr;
      wr = w * wpr - wi * wpi + wr;
      wi = wi * wpr + w * wpi + wi;
    }
    mmax = istep;
  }
}

void realft(std::span<float> data, int n, int direction) {
  auto d = [&](std::size_t i) -> float& { return data[i - 1]; };
  if (n < 2 || data.size() < static_cast<std::size_t>(n)) return;
  double theta = 3.141592653589793 / static_cast<double>(n / 2);
  const float c1 = 0.5f;
  float c2 = 0.0f;
  // Forward transforms first and then separates the spectrum of the real values from the packed
  // complex one; the inverse packs it again and transforms last. Both share the loop below, with
  // the signs of c2 and theta turned.
  if (direction == 1) {
    c2 = -0.5f;
    Complex_FFT(data, n / 2, 1);
  } else {
    c2 = 0.5f;
    theta = -theta;
  }
  const double wtemp = std::sin(0.5 * theta);
  const double wpr = -2.0 * wtemp * wtemp, wpi = std::sin(theta);
  double wr = 1.0 + wpr, wi = wpi;
  const std::size_t np3 = static_cast<std::size_t>(n) + 3;
  for (std::size_t i = 2; i <= static_cast<std::size_t>(n / 4); ++i) {
    // Mirrored pairs are worked out together because each result needs both old pairs. For n = 16,
    // i = 2 joins values 3, 4 with 15, 16 and i = 4 joins 7, 8 with 11, 12; the middle pair 9, 10
    // is its own mirror and stays as it is, and the first pair is treated after the loop.
    const std::size_t i1 = 2 * i - 1, i2 = i1 + 1, i3 = np3 - i2, i4 = i3 + 1;
    const float h1r = c1 * (d(i1) + d(i3)), h1i = c1 * (d(i2) - d(i4));
    const float h2r = -c2 * (d(i2) + d(i4)), h2i = c2 * (d(i1) - d(i3));
    const float fr = static_cast<float>(wr), fi = static_cast<float>(wi);
    d(i1) = h1r + fr * h2r - fi * h2i;
    d(i2) = h1i + fr * h2i + fi * h2r;
    d(i3) = h1r - fr * h2r + fi * h2i;
    d(i4) = -h1i + fr * h2i + fi * h2r;
    const double w = wr;
    wr = w * wpr - wi * wpi + wr;
    wi = wi * wpr + w * wpi + wi;
  }
  const float h1r = d(1);
  if (direction == 1) {
    d(1) = h1r + d(2);
    d(2) = h1r - d(2);
  } else {
    d(1) = c1 * (h1r + d(2));
    d(2) = c1 * (h1r - d(2));
    Complex_FFT(data, n / 2, -1);
  }
}

void smooft(std::span<float> y, int n, float pts) {
  n = std::min(n, static_cast<int>(y.size()));
  if (n < 3) return;  // no inner point to take the ends from
  // The zeros behind the data keep its two ends from running into each other, since the transform
  // is cyclic. For n = 1000 and pts = 5, need is 2010, m becomes 2048 and len 1024.
  long long m = 2;
  const long long need = static_cast<long long>(2.0f * static_cast<float>(n) + 2.0f * pts);
  while (m < need) m *= 2;
  const long long len = m / 2;
  std::vector<float> w(static_cast<std::size_t>(m), 0.0f);
  std::copy_n(y.begin(), n, w.begin());
  realft(w, static_cast<int>(len), 1);
  const float c = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  const float fl = static_cast<float>(len);
  w[0] /= fl;
  float f = 1.0f;
  for (long long j = 1; j <= len - 1; ++j) {
    const auto k = static_cast<std::size_t>(2 * j + 1);  // 1-based index of the pair
    // The factor falls as j grows, so once it is 0 the remaining pairs are cleared without working
    // it out again. With pts = 5 and m = 2048 it reaches 0 at j = 410 (m / pts = 409.6); a wider
    // window cuts off at a lower frequency.
    if (std::fabs(f) <= 1.0e-8f) {
      w[k - 1] = 0.0f;
      w[k] = 0.0f;
      continue;
    }
    const float jf = static_cast<float>(j);
    f = std::max(0.0f, (1.0f - c * jf * jf) / fl);
    w[k - 1] *= f;
    w[k] *= f;
  }
  w[1] *= std::max(0.0f, (1.0f - 0.25f * pts * pts) / fl);
  realft(w, static_cast<int>(len), -1);
  // The inverse returns len / 2 times its input and the damping has divided by len, so the factor
  // 2 restores the scale.
  for (int i = 2; i <= n - 1; ++i) y[static_cast<std::size_t>(i - 1)] = 2.0f * w[static_cast<std::size_t>(i - 1)];
  y[0] = y[1];
  y[static_cast<std::size_t>(n - 1)] = y[static_cast<std::size_t>(n - 2)];
}

namespace {

using K = kit::FieldKind;

struct SmoothChoice {
  int window = 5;
  bool all = false;
  bool new_profile = false;
  bool efficiency = false;
};

// Dialog 140; false on Cancel.
bool ask_smoothing(bool fourier, SmoothChoice& c) {
  kit::WDialogLoad(dialog_smoothing);
  kit::WDialogPutString(1329, fourier ? "No. points for Fourier window" : "Select order polynomial");
  kit::WDialogPutInteger(1282, 5);
  kit::WDialogPutRadioButton(1020);
  kit::WDialogPutCheckBox(1330, 0);
  kit::WDialogPutCheckBox(1647, 0);
  const bool single = graph_mode() == "single";
  for (int id : {1020, 1021}) kit::WDialogFieldState(id, single ? kit::FieldDisabled : kit::FieldEnabled);
  if (!fourier) kit::WDialogFieldState(1282, kit::FieldDisabled);
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  bool ok = false;
  for (;;) {
    const int b = Calc_Dialog_Button(dialog_smoothing, 2, {1020, 1021});
    if (b == -1020 || b == -1021) {
      kit::WDialogFieldState(1330, b == -1020 ? kit::FieldEnabled : kit::FieldDisabled);
    } else if (b == 2) {
      break;
    } else if (b == 1) {
      int radio = 1, box = 0;
      kit::WDialogGetInteger(1282, c.window);
      kit::WDialogGetRadioButton(1020, radio);
      c.all = radio == 2;
      kit::WDialogGetCheckBox(1330, box);
      c.new_profile = box == 1 && !c.all;
      kit::WDialogGetCheckBox(1647, box);
      c.efficiency = box == 1;
      ok = true;
      break;
    }
  }
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_smoothing);
  return ok;
}

// The common run of both filters: `accepted` tests a type word, `smooth`
// smooths one profile's points, `refused_text` ends the box of a profile
// that "All profiles" passes over.
template <class Accept, class Smooth>
void run_smoothing(bool fourier, Accept accepted, Smooth smooth, const char* refused_text) {
  ProfileStore& s = store();
  if (s.num_profiles < 1) return;
  SmoothChoice c;
  if (!ask_smoothing(fourier, c)) return;
  // The spin field accepts a far wider range, so the limits are enforced here. The five-point run
  // ignores the window; its field is locked at 5, which passes this test.
  const int upper = fourier ? 250 : 20;
  if (c.window < 1 || c.window > upper) {
    BRTL_IO_Messages::Show_Error_Message("Incorrect value of parameter ");
    return;
  }
  auto smooth_profile = [&](int k) {
    auto& p = s.pattern(k);
    const int n = std::min({p.Npts, static_cast<int>(p.Y.size())});
    if (n > 0) smooth(std::span<float>(p.Y.data(), static_cast<std::size_t>(n)), c.window);
  };
  // A profile of the wrong kind gets its own message and the loop goes on with the next one.
  if (c.all) {
    for (int k = 1; k <= s.num_profiles; ++k) {
      if (accepted(profile_kind(k))) smooth_profile(k);
      else
        BRTL_IO_Messages::Show_Error_Message("Profile " + std::string(s.info(k).file_name.trimmed()) + "\r" +
                                             refused_text);
    }
    return;
  }
  if (!accepted(profile_kind(1))) {
    BRTL_IO_Messages::Show_Error_Message("Operation not permitted over this profile type");
    return;
  }
  if (!c.new_profile) {
    smooth_profile(1);
    return;
  }
  const int k = Append_Profile_Copy(1);
  if (k == 0) {
    BRTL_IO_Messages::Show_Error_Message(full_store_message);
    return;
  }
  smooth_profile(k);
  s.info(k).file_kind = "SMOO";
  // Quotes the name still held by the copy, so it must come before the next statement replaces
  // that name.
  s.pattern(k).Title = "Smoothing Fourier of " + std::string(s.info(k).file_name.view());
  s.info(k).file_name = "<smoothing>";
  // The ratio needs raw and smoothed values side by side. On this path profile 1 still holds the
  // raw ones, whereas smoothing in place would have overwritten them.
  if (!fourier || !c.efficiency) return;
  const auto& raw = s.pattern(1);
  const auto& smoothed = s.pattern(k);
  const int n = std::min({raw.Npts, static_cast<int>(raw.Y.size()), static_cast<int>(smoothed.Y.size())});
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    const float ys = smoothed.Y[static_cast<std::size_t>(i - 1)];
    // A smoothed value of 0 or less gives no usable ratio, so 1 is written instead; raw 120 over
    // smoothed 100 gives 1.2.
    lines.push_back(efficiency_line(i, 0.0f, ys > 0.0f ? raw.Y[static_cast<std::size_t>(i - 1)] / ys : 1.0f));
  }
  std::string message;
  if (!Write_Text_Lines(efficiency_file_name, lines, message)) BRTL_IO_Messages::Show_Error_Message(message);
}

}  // namespace

// The two radio buttons share group 1020, so reading that group gives 1 for the first profile and
// 2 for all of them, which ask_smoothing relies on.
void register_smoothing_dialog() {
  kit::DialogResource d{dialog_smoothing, "Smoothing / filtering", 0, 0, {}};
  kit::Field spin = field(1282, K::Spin);
  spin.min = -10000;
  spin.max = 10000;
  d.fields = {field(1329, K::Label), spin, field(1001, K::Group, "Apply over"),
              field(1020, K::Radio, "First profile", 1020), field(1021, K::Radio, "All profiles", 1020),
              field(1330, K::CheckBox, "Create a new smoothed profile"),
              field(1647, K::CheckBox, "Efficiency file: Raw/Smoothed"), field(1, K::PushButton, "OK"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

void Smooth_Fourier() {
  run_smoothing(
      true, [](const std::string& kind) { return kind == "DATA" || kind == "SMOO"; },
      [](std::span<float> y, int window) { smooft(y, static_cast<int>(y.size()), static_cast<float>(window)); },
      "is not of DATA type. It will be ignored");
}

void Smooth_Polynomial() {
  run_smoothing(
      false, [](const std::string& kind) { return kind != "PRF" && kind != "MONO"; },
      [](std::span<float> y, int) { Smooth_Five_Points(y); }, "is of PRF type. It will be ignored");
}

}  // namespace vireo2006
