#include "BRTL_Crystallographic_Symmetry_optext.h"

#include <cmath>

#include "BRTL_Math_3D_core.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_numeric.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

bool is_xyz_char(char c) {
  return c == 'x' || c == 'X' || c == 'y' || c == 'Y' || c == 'z' || c == 'Z';
}

}  // namespace

namespace {

// Whether the character at position pos (from 1) begins "nan" or "inf" or
// is the exponent of a number ("1e30"): a translation of no finite or
// reasonable value rather than a stray character.
bool not_a_fraction(std::string_view info, int pos) {
  const std::size_t i = static_cast<std::size_t>(pos - 1);
  const std::string w = BRTL_String_Utilities::l_case(std::string(info.substr(i, 3)));
  if (w == "nan" || w == "inf") return true;
  const char c = info[i];
  return (c == 'e' || c == 'E') && i > 0 && ((info[i - 1] >= '0' && info[i - 1] <= '9') || info[i - 1] == '.');
}

}  // namespace

void read_xsym(std::string_view info, int istart, Mat3i& rot, Vec3f* tr, bool check) {
  init_err_symm();
  rot = Mat3i{};
  if (tr) *tr = {0.0f, 0.0f, 0.0f};
  const int n = static_cast<int>(brtl::len_trim(info));
  int p = istart;
  for (int j = 0; j < 3; ++j) {
    if (p > n || p < 1) {
      brtl::set_error(err_symm, err_symm_mess, " Blank operator field");
      return;
    }
    int sign = 1, mult = 1, numsign = 1, count = 0;
    float value = 0.0f;
    bool fraction = false, decimal = false, notblank = false, terminated = false;
    // Digits that follow one another after "/" form one denominator (1/12,
    // 5/24), divided out when the run of digits ends.
    float den = 0.0f;
    bool in_den = false;
    // A "/" whose denominator has not come yet: "z+1/2x" would take the 2
    // as the multiplier of x and leave the translation 1, "x+1/" a 1.
    bool slash_open = false;
    auto open_slash = [&] {
      const std::string_view field = info.substr(static_cast<std::size_t>(p - 1));
      brtl::set_error(err_symm, err_symm_mess,
                      " Invalid translation... " + std::string(brtl::trim(field.substr(0, field.find(',')))) +
                          " in operator string");
    };
    auto end_denominator = [&] {
      if (!in_den) return;
      value = value / den;
      in_den = false;
      den = 0.0f;
    };
    int next = p;
    int last = n;  // last position of the field
    for (int pos = p; pos <= n; ++pos) {
      const char c = info[static_cast<std::size_t>(pos - 1)];
      if (c == ' ') continue;
      if (!(c >= '0' && c <= '9')) end_denominator();
      if (c == ',' || c == '*') {
        next = pos + 1;
        last = pos - 1;
        terminated = true;
        break;
      }
      notblank = true;
      switch (c) {
        case 'x': case 'X': rot[j][0] = mult * sign; mult = 1; sign = 1; break;
        case 'y': case 'Y': rot[j][1] = mult * sign; mult = 1; sign = 1; break;
        case 'z': case 'Z': rot[j][2] = mult * sign; mult = 1; sign = 1; break;
        case '+': sign = 1; break;
        case '-': sign = -1; break;
        case '/': fraction = true; slash_open = true; break;
        case '.': decimal = true; break;
        default:
          if (c >= '0' && c <= '9') {
            const int d = c - '0';
            numsign = sign;
            const char after = pos < n ? info[static_cast<std::size_t>(pos)] : ' ';
            if (is_xyz_char(after)) {
              if (slash_open) return open_slash();
              end_denominator();
              mult = d;
            } else if (fraction) {
              den = 10.0f * den + static_cast<float>(d);
              in_den = true;
              slash_open = false;
            } else if (decimal) {
              ++count;
              value = value + static_cast<float>(d) / static_cast<float>(std::pow(10.0, count));
            } else {
              value = 10.0f * value + static_cast<float>(d);
            }
          } else if (not_a_fraction(info, pos)) {
            // A translation written "nan", "inf" or with an exponent: no
            // fraction or decimal number of a reasonable size.
            const std::string_view field = info.substr(static_cast<std::size_t>(p - 1));
            brtl::set_error(err_symm, err_symm_mess,
                            " Invalid translation... " + std::string(brtl::trim(field.substr(0, field.find(',')))) +
                                " in operator string (not a finite fraction or decimal number)");
            return;
          } else {
            brtl::set_error(err_symm, err_symm_mess,
                            std::string(" Invalid character... ") + c + " in operator string");
            return;
          }
      }
    }
    end_denominator();
    if (slash_open) return open_slash();
    if (!std::isfinite(value) || std::fabs(value) > max_operator_translation) {
      brtl::set_error(err_symm, err_symm_mess,
                      " Invalid translation... " + std::string(brtl::trim(info.substr(static_cast<std::size_t>(p - 1),
                                                                                     static_cast<std::size_t>(last - p + 1)))) +
                          " in operator string");
      return;
    }
    if (tr) (*tr)[static_cast<std::size_t>(j)] = value * static_cast<float>(numsign);
    if (!notblank) {
      brtl::set_error(err_symm, err_symm_mess, " Blank operator field");
      return;
    }
    if (terminated) p = next;  // otherwise the next field starts again here
  }
  if (check && BRTL_Math_3D::determ_a_i(rot) == 0) {
    brtl::set_error(err_symm, err_symm_mess, std::string(" The above operator is wrong: ") + std::string(info));
  }
}

}  // namespace BRTL_Crystallographic_Symmetry
