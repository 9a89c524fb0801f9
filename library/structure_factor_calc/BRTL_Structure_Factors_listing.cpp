// Listings of structure factors.
#include <algorithm>

#include "BRTL_Structure_Factors.h"
#include "brtl_format.h"

namespace BRTL_Structure_Factors {

// Only the first three characters of the mode count, and they must be all upper or all lower case:
// "NUCLEAR" is cut to "NUC" and gives the neutron heading, while "Nuc" matches neither spelling
// and falls through to the X-ray heading. The mode changes the heading alone; the columns below
// are the same for each radiation.
void Write_Structure_Factors(int lun, const REFLECTION_LIST_TYPE& reflections, std::optional<std::string_view> mode) {
  std::string m = mode ? std::string(mode->substr(0, std::min<std::size_t>(3, mode->size()))) : std::string();
  if (!mode) {
    // With no mode given, the heading starts at once, without the two leading line breaks that the
    // other headings have.
    brtl::fmt::write(lun, "(a,/,a)",
                     {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)", "    " + std::string(49, '=')});
  } else if (m == "NUC" || m == "nuc") {
    brtl::fmt::write(lun, "(/,/,a,/,a)",
                     {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)", "    " + std::string(51, '=')});
  } else if (m == "ELE" || m == "ele") {
    brtl::fmt::write(lun, "(/,/,a,/,a)",
                     {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)", "    " + std::string(52, '=')});
  } else {
    brtl::fmt::write(lun, "(/,/,a,/,a)",
                     {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)", "    " + std::string(49, '=')});
  }
  brtl::fmt::write(lun, "(/,a,/)",
                   {"   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real        "
                    "F-Imag       |Fc|^2      Num"});
  // A negative count becomes 0, and a count larger than the vector is cut to its size, so the loop
  // never indexes past Ref.
  const int n = std::clamp(reflections.NRef, 0, static_cast<int>(reflections.Ref.size()));
  for (int i = 0; i < n; ++i) {
    const auto& r = reflections.Ref[i];
    // Stl is sin(theta)/lambda, which equals 1/(2d) by Bragg's law, so d is 0.5/Stl: a value of
    // 0.25 gives a spacing of 2.0.
    const float d = r.Stl > 0.0f ? 0.5f / r.Stl : 0.0f;  // 000: no finite spacing, written as 0
    // Each field whole, however wide (an index of -1000 filled I4 with
    // asterisks), in the layout of (3i4,i5,6f14.5,f14.3,i8) where it fits.
    namespace F = brtl::fmt;
    std::string line = F::whole_field_i(r.H[0], 4) + F::whole_field_i(r.H[1], 4) + F::whole_field_i(r.H[2], 4) +
                       F::whole_field_i(r.Mult, 5);
    for (const float v : {r.Stl, d, r.Fcalc, r.Phase, r.FReal, r.FImag}) line += F::whole_field(v, 14, 5);
    // The squared modulus comes from Fcalc, not from the real and imaginary parts printed beside
    // it. The last column is the 1-based position in the list.
    line += F::whole_field(r.Fcalc * r.Fcalc, 14, 3) + F::whole_field_i(i + 1, 8);
    brtl::fmt::write(lun, "(a)", {line});
  }
}

void Write_Magnetic_Structure_Factors(int lun, const REFLECT_LIST_TYPE& reflections, const STRF_LIST_TYPE& strf,
                                      bool full) {
  brtl::fmt::write(lun, "(/,/,a,/,a)",
                   {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NUCLEAR and MAGNETIC)", "    " + std::string(63, '=')});
  brtl::fmt::write(lun, "(/,a,/)",
                   {"   H   K   L Mult SinTh/Lda d-spacing  ref-type       sqNuc       sqMiV  NumRef"});
  // Reflections and results are paired by index, so the shortest of the three lengths limits both
  // tables: a count of 10 with 10 reflections and 8 results prints 8 rows.
  const int n = std::min({std::max(reflections.NRef, 0), static_cast<int>(reflections.Ref.size()),
                          static_cast<int>(strf.Strf.size())});
  for (int i = 0; i < n; ++i) {
    const auto& r = reflections.Ref[i];
    // Each label is seven characters wide, including the blank one for an unknown Kind, so the
    // columns after it stay aligned.
    const char* kind = r.Kind == 0 ? "  Nuc  " : r.Kind == 1 ? "  Mag  " : r.Kind == 2 ? "Nuc+Mag" : "       ";
    const float d = r.Stl > 0.0f ? 0.5f / r.Stl : 0.0f;
    namespace F = brtl::fmt;
    brtl::fmt::write(lun, "(a)",
                     {F::whole_field_i(r.H[0], 4) + F::whole_field_i(r.H[1], 4) + F::whole_field_i(r.H[2], 4) +
                      F::whole_field_i(r.Mult, 5) + F::whole_field(r.Stl, 10, 5) + F::whole_field(d, 10, 5) + "   " +
                      kind + F::whole_field(strf.Strf[i].sqNuc, 12, 5) + F::whole_field(strf.Strf[i].sqMiV, 12, 5) +
                      F::whole_field_i(i + 1, 8)});
  }
  if (!full) return;
  brtl::fmt::write(lun, "(/,a,/)",
                   {"   H   K   L    Nuc-Real    Nuc-Imag  (MsFx-Real  MsFx-Imag)  (MsFy-Real  MsFy-Imag)  (MsFz-Real  "
                    "MsFz-Imag)  (MiVx-Real  MiVx-Imag)  (MiVy-Real  MiVy-Imag)  (MiVz-Real  MiVz-Imag)  NumRef"});
  for (int i = 0; i < n; ++i) {
    const auto& r = reflections.Ref[i];
    const auto& f = strf.Strf[i];
    // The argument order must follow the format below: three indices, then 14 reals (2 nuclear, 6
    // from MsF and 6 from MiV, real before imaginary), then the row number.
    std::vector<brtl::fmt::Arg> args{r.H[0], r.H[1], r.H[2], f.NsF.real(), f.NsF.imag()};
    for (const auto& c : f.MsF) {
      args.emplace_back(c.real());
      args.emplace_back(c.imag());
    }
    for (const auto& c : f.MiV) {
      args.emplace_back(c.real());
      args.emplace_back(c.imag());
    }
    args.emplace_back(i + 1);
    brtl::fmt::write(lun, "(3i4,14f12.5,i8)", args);
  }
}

}  // namespace BRTL_Structure_Factors
