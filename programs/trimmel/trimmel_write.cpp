// Trimmel: head of the listing, space group and its reports, the writers
// of the merged-intensity file (plain, powder-like, propagation vectors,
// twins), the summary and the pass-through of HKLF5 data.
#include <cmath>
#include <string>
#include <string_view>

#include "BRTL_Reflections_Utilities.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_shown.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "trimmel.h"
#include "trimmel_twin.h"

namespace TRIMMEL {

namespace {

namespace F = brtl::fmt;
namespace U = brtl::units;
namespace RU = BRTL_Reflections_Utilities;
namespace CS = BRTL_Crystallographic_Symmetry;
namespace PV = BRTL_Propagation_Vectors;
namespace TW = Trimmel_Twin;

std::string trimmed(const std::string& s) { return std::string(brtl::trim_right(s)); }

// Padding to 256 and then trimming caps the title at 256 characters and drops its trailing blanks;
// a shorter title comes back with nothing added.
std::string title256(const Run_State& run) {
  std::string t = run.job.title;
  t.resize(256, ' ');
  return std::string(brtl::trim_right(t));
}

// A negative iint means no merged file is open. The line is then dropped without a message, so the
// writers call this without testing the unit themselves.
void out(const Run_State& run, std::string_view l) {
  if (run.iint >= 0) U::write_line(run.iint, l);
}

// The job's title, free text from the user's input.
void out_title(const Run_State& run) {
  if (run.iint >= 0) U::write_text_line(run.iint, title256(run));
}

// The tail is written directly behind the nine columns of the wavelength, so its leading blanks
// are part of the layout and must be kept.
std::string wave_line(const Run_State& run, const char* tail) {
  return F::format_line("(f9.5,a)", {run.job.wave, tail});
}

// The type-7 format of the input with ",a)" in place of its closing ")".
std::string sxd_format(const Run_State& run) {
  // The search starts from the end because the text may hold nested groups: "(3i4,2(f8.2,i4))"
  // must become "(3i4,2(f8.2,i4),a)". A text without any ")" is returned as it stands and then has
  // no field for the label.
  std::string f = trimmed(run.format_text);
  const std::size_t p = f.rfind(')');
  if (p != std::string::npos) f = f.substr(0, p) + ",a)";
  return f;
}

// Writes to the listing only and changes nothing in the run. A type outside 0 to 10 falls to the
// default and leaves no description.
void type_description(const Run_State& run) {
  const int t = run.job.hkl_type;
  const auto L = [&](const std::string& s) { Listing(run, s); };
  switch (t) {
    case 0:
      L(" Format of the reflections file =>  ShelX-like format h k l intens sigma (3i4,2f8.2)");
      break;
    case 1:
      L(" Format of the reflections file =>  FREE format:  h k l intens sigma ");
      break;
    case 2:
      L(" Data from Tollan (two lines per reflection) *.fsq           ");
      L(" Format of the reflections file =>  (i6,3f7.3,2f10.2,3f8.2) ");
      L(" For reading the items: Numor, h k l Int Sigma gamma nu phi");
      break;
    case 3:
      L(" Data in Ondrel *.int format           ");
      L(" Format of the reflections read in the file ");
      L(" For reading the items:  h k l Int Sigma angles(1:4)");
      break;
    case 4:
      L(" Data from Tollan (1 line per reflection) *.col (hkl-integer)      ");
      L(" Format of the reflections file =>  (i6,3i4,2f10.2,4f8.2) ");
      L(" For reading the items: Numor, h k l Int Sigma theta omega chi phi");
      break;
    case 5:
      L(" Data from Tollan (1 line per reflection) *.col (hkl-real)");
      L(" Format of the reflections file =>  " + std::string(brtl::trim(run.format_text)));
      L(" For reading the items: Numor, h k l Int Sigma theta omega chi phi");
      break;
    case 6:
      L(" Data from Tollan (1 line per reflection) *.col (hkl-real) Snowy-KTB");
      L(" Format of the reflections file =>  (i4,3f6.2,2f10.2,4f8.2) ");
      L(" For reading the items: Numor, h k l Int Sigma theta omega chi phi");
      break;
    case 7:
      L(" Data from SXD in format adequate for Ondrel");
      L(" Format of the reflections file => " + run.format_text);
      // With a propagation vector the records carry one more integer, ivk, after h k l. The two
      // texts match the two value lists of sxd_line.
      if (run.job.k_given)
        L(" For reading:  h k l ivk Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar ");
      else
        L(" For reading:  h k l Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar ");
      break;
    case 8:
      L(" Data from Shrike file (1 line per reflection) *.bpbres (hkl-real) Shrike-QNL");
      L(" (Warning: if the orientation of the crytal is not in a  ");
      L("  symmetry direction, use 'P 1' as space group)");
      L(" Format of the Flipping Ratio reflections file =>  (i8,6f8.3,2f10.2) ");
      L(" For reading the items: Numor, h k l omega gamma nu R Sigma(R) ");
      break;
    case 9:
      L(" Data from Modified Tollan (1 line per reflection) *.col (hkl-real)");
      L(" Format of the reflections file =>  (i6,3f10.4,2f10.2,4f8.2) ");
      L(" For reading the items: Numor, h k l Int Sigma theta omega chi phi");
      break;
    case 10:
      L(" Data from SHELX HKLF5-format (domains have been treated outside Trimmel)");
      L(" Format of the reflections file =>  (3i4,2f8.0,i4) ");
      L(" For reading the items: h k l Int Sigma domain_code");
      break;
    default:
      break;
  }
}

// Line of the plain writer for types 0 to 6 and 9.
std::string_view plain_line(const Run_State& run, const Vec3i& h, int iv_or_none, float avg, float sig, int first,
                            const char* lab) {
  // (3i4,2f14.4,i5,4f8.2,a), with iv (3i4,i5,2f14.4,i5,4f8.2,a), built field
  // by field: one line for every merged reflection.
  const Reflection_Store& s = run.store;
  // The index of the group's first observation. Two-theta and the other angles on the line belong
  // to that one measurement; they are not averaged over the group as the intensity is.
  const auto f = static_cast<std::size_t>(first);
  thread_local F::Record r;  // its storage kept from line to line
  r.clear().i(h[0], 4).i(h[1], 4).i(h[2], 4);
  // A negative number leaves the i5 field out altogether instead of writing a blank one, which
  // gives the shorter of the two layouts. write_plain passes -1 for this, while write_kvec passes
  // the group's ivk, where 0 is a real value.
  if (iv_or_none >= 0) r.i(iv_or_none, 5);
  const std::array<float, 3> a = s.ang_of(f);
  // The constant 1 fills the i5 column in which write_twins puts the domain number.
  r.f(avg, 14, 4).f(sig, 14, 4).i(1, 5).f(s.tth[f], 8, 2).f(a[0], 8, 2).f(a[1], 8, 2);
  r.f(a[2], 8, 2).a(lab);
  return r.str();  // valid until the next line
}

// Writes a type-7 record through the user's own input format, so the value list must follow the
// field order of that format. with_iv has to agree with whether the format has an ivk field;
// otherwise every value after l lands in the wrong field.
std::string sxd_line(const Run_State& run, const Vec3i& h, int iv, bool with_iv, float avg, float sig, int first,
                     const char* lab) {
  const Reflection_Store& s = run.store;
  const auto f = static_cast<std::size_t>(first);
  const std::string fm = sxd_format(run);
  if (with_iv)
    return F::format_line(
        fm, {h[0], h[1], h[2], iv, avg, sig, s.code[f], s.lambda[f], s.tth_file[f], s.absorp[f], s.tbar[f], lab});
  return F::format_line(
      fm, {h[0], h[1], h[2], avg, sig, s.code[f], s.lambda[f], s.tth_file[f], s.absorp[f], s.tbar[f], lab});
}

// f w.d of a value on a line read back through the format line of the file:
// the field itself when the value fits with a blank before it, else the
// value in exponent form in the same w columns (an F field reads an
// exponent), so that the fields after it stay in the columns the format
// reads them from and no field fills with asterisks.
std::string column_field(double v, int w, int d) {
  // With w = 14 and d = 4, 123456.7891 takes 11 characters, has a blank in front and is kept.
  // 1234567890.5 would need 15 and goes on to the exponent form; so does a value filling all 14
  // columns, since it would touch the field before it.
  std::string f = F::edit_f(v, w, d);
  if (f.front() == ' ') return f;
  // Taking 8 from the width leaves room for a blank, a sign, the leading zero, the point and a
  // four-character exponent such as E+10; 14 columns thus keep six decimals.
  return F::edit_e(v, w, w - 8);
}

// Writes structure factors instead of intensities: F is the root of the average and its sigma
// follows from dF = dI / (2F). An average of 400 with sigma 8 gives F = 20 and sigma 0.2. The
// averages must be above zero here, because F is also the divisor.
void write_powder(Run_State& run) {
  const Group_Table& t = run.groups;
  out_title(run);
  out(run, "Intensities to be read from Ondrel JBT=-3, IRF=2");
  for (int g = 0; g < t.G; ++g) {
    const auto ig = static_cast<std::size_t>(g);
    // The first observation stands for its group. Its indices are rounded to integers and then
    // moved into the asymmetric unit, so the list shows one standard form whichever equivalent was
    // measured first.
    const Vec3i h = RU::get_hequiv_asu(Nearest_Int(run.store.h[static_cast<std::size_t>(t.first[ig])]), run.spg);
    // The multiplicity depends on the Friedel setting, which Build_Space_Group may change from the
    // user's answer, so that call has to come before this one.
    const int mult = RU::hkl_multi(h, run.spg, run.job.friedel);
    const float f = std::sqrt(t.average[ig]);
    // (3i4,i6,2f14.4), the two reals in free fields: the list has no format
    // line and is read in free format, and sigma/(2F) of a weak reflection
    // (F of 0.01 for an intensity of 0) passes the 14 columns long before
    // the sigma reaches its bound.
    out(run, F::format_line("(3i4,i6)", {h[0], h[1], h[2], mult}) +
                 F::free_fields({f, t.sigma[ig] / (2.0f * f)}, 14, 4));
  }
}

// Has two modes: without domain averaging it writes one line per merged group; with it, groups
// that differ only in the arm of the star are combined first. The second mode overwrites ivk in
// run.groups, so code running later no longer finds the arm numbers there.
void write_kvec(Run_State& run) {
  Group_Table& t = run.groups;
  const Reduction_Job& j = run.job;
  const PV::GROUP_K_TYPE& gk = run.k_group();
  const int nk = gk.Num_Arms;
  const bool sxd = j.hkl_type == 7;
  if (!sxd) {
    out_title(run);
    out(run, "(3i4,i5,2F14.4,i5,4f8.2)");
    out(run, wave_line(run, j.hkl_type == 8 ? "   2   0" : "   0   0"));
  }
  // The components in f10.4, one too wide for it whole (the vector is read
  // back in free format).
  const auto arm_line = [&](int i, const Vec3f& k) {
    out(run, F::format_line("(i4)", {i}) + F::free_field(k[0], 10, 4) + F::free_field(k[1], 10, 4) +
                 F::free_field(k[2], 10, 4));
  };
  // Here ivk is written unchanged, so the arms are listed from 1 in the order of Star_Arms to let
  // a reader match the two.
  if (!j.domain_average) {
    out(run, F::format_line("(i6,a)", {nk, "  ! Number of Propagation vectors (star_k)"}));
    for (int i = 0; i < nk; ++i) arm_line(i + 1, gk.Star_Arms[static_cast<std::size_t>(i)]);
    for (int g = 0; g < t.G; ++g) {
      const auto ig = static_cast<std::size_t>(g);
      const char* lab = Dubious_Label(t.dubious[ig]);
      if (sxd)
        out(run, sxd_line(run, t.ih[ig], t.ivk[ig], true, t.average[ig], t.sigma[ig], t.first[ig], lab));
      else
        out(run, plain_line(run, t.ih[ig], t.ivk[ig], t.average[ig], t.sigma[ig], t.first[ig], lab));
    }
    return;
  }
  // m is the number of arms folded into one written vector: the full star when k and -k are
  // equivalent, otherwise half of it. It serves both to renumber ivk and to scale the averages up
  // to a sum.
  int m;
  const Vec3f k1 = gk.Star_Arms[0];
  if (gk.Minus_K_Equivalent) {
    out(run,
        F::format_line("(i6,a)", {1, "  ! Number of Propagation vectors (Domain averaged for all k in the star)"}));
    arm_line(1, k1);
    m = nk;
  } else {
    m = nk / 2;
    if (!sxd) {
      out(run, F::format_line("(i6,a)", {2, "  ! Number of Propagation vectors (Domain averaged: only k,-k)"}));
      arm_line(1, k1);
      arm_line(2, {-k1[0], -k1[1], -k1[2]});
    }
  }
  // For six arms without the equivalence m is 3: arms 1 to 3 become 1, arms 4 to 6 become 2, and 0
  // stays 0. This relies on the second half of the star holding the negatives of the first. It
  // must be done before the search below, which compares the new numbers.
  for (int& v : t.ivk) v = v > m ? 2 : (v >= 1 ? 1 : 0);
  std::vector<char> mark(static_cast<std::size_t>(t.G), 0);
  int averaged = 0;
  const Reflection_Store& s = run.store;
  for (int e = 0; e < t.G; ++e) {
    const auto ie = static_cast<std::size_t>(e);
    // This group was already added to an earlier one; taking it again would count its intensity
    // twice.
    if (mark[ie]) continue;
    double I = t.average[ie], S = t.sigma[ie], D = 0;
    int c = 1;
    const float te = s.tth[static_cast<std::size_t>(t.first[ie])];
    for (int g = e + 1; g < t.G; ++g) {
      const auto ig = static_cast<std::size_t>(g);
      // Leaving the loop, rather than skipping the group, relies on the groups being in order of
      // two-theta. From 20.0 a group at 20.3 is still compared, while one at 20.5 ends the search.
      // In another order, partners further on would be missed and written as separate reflections.
      if (std::fabs(s.tth[static_cast<std::size_t>(t.first[ig])] - te) > 0.4f) break;
      // The indices alone are not enough: the same h k l with k and with -k are different
      // reflections, so the renumbered ivk must agree as well.
      if (t.ih[ig] == t.ih[ie] && t.ivk[ig] == t.ivk[ie]) {
        mark[ig] = 1;
        ++c;
        I += t.average[ig];
        S += t.sigma[ig];
        // The spread is measured from the first group, not from the mean. Groups of 100, 90 and
        // 110 give D = 20 and I = 300, printed below as 6.67 percent.
        D += std::fabs(t.average[ie] - t.average[ig]);
      }
    }
    mark[ie] = 1;
    ++averaged;
    // The mean over the c groups found, times m, estimates the sum over all folded arms even when
    // some were not measured. With m = 3 and two groups of 100 and 80 the mean is 90 and the line
    // gets 270. The sigmas are treated in the same linear way, not in quadrature: 4 and 6 give 15.
    const float fi = static_cast<float>(m * I / c), fs = static_cast<float>(m * S / c);
    const char* lab = Dubious_Label(t.dubious[ie]);
    const auto f = static_cast<std::size_t>(t.first[ie]);
    // The type-7 record has no place for the spread and the number of groups, so those two appear
    // in the other layout only.
    if (sxd) {
      out(run, sxd_line(run, t.ih[ie], t.ivk[ie], true, fi, fs, t.first[ie], lab));
    } else {
      const std::array<float, 3> a = s.ang_of(f);
      // (3i4,i5,2f14.4,i5,4f8.2,5x,f8.2,i5,a): the sums of the arms (m times
      // an average) pass the f14.4 fields of the averages they come from.
      out(run, F::format_line("(3i4,i5)", {t.ih[ie][0], t.ih[ie][1], t.ih[ie][2], t.ivk[ie]}) +
                   column_field(fi, 14, 4) + column_field(fs, 14, 4) +
                   F::format_line("(i5,4f8.2,5x,f8.2,i5,a)",
                                  {1, s.tth[f], a[0], a[1], a[2], static_cast<float>(100.0 * D / I), c, lab}));
    }
  }
  Console(" => Number of domain-averaged reflections    : " + F::whole_field_i(averaged, 6));
}

// Turns each merged group into one line per contributing domain, or into an entry of the reject
// list when no domain contributes. Write_Twin_Law must have completed the domain matrices before
// this runs, since Twin_Domain_Indices works from them.
void write_twins(Run_State& run) {
  const Group_Table& t = run.groups;
  const Reflection_Store& s = run.store;
  Console("");
  Console(" => Indices have been transformed according to TWIN commands ");
  Listing(run, "");
  Listing(run, " => Indices have been transformed according to TWIN commands ");
  // The limit keeps the loops below inside hd and fl, which have max_domains elements.
  const int nd = std::min(TW::Twin_Law.N_Domains, TW::max_domains);
  std::array<Vec3f, TW::max_domains> hd{};
  std::array<int, TW::max_domains> fl{};
  bool first_reject = true;
  for (int g = 0; g < t.G; ++g) {
    const auto ig = static_cast<std::size_t>(g);
    const auto f = static_cast<std::size_t>(t.first[ig]);
    const std::array<float, 3> an = s.ang_of(f);
    const std::array<float, 4> a{s.tth[f], an[0], an[1], an[2]};
    TW::Twin_Domain_Indices(s.h[f], hd, fl, &a, run.domain_spg_built ? &*run.domain_spg : nullptr);
    // Domains are numbered from 1, so 0 is free to mean that none contributes. The loop stops at
    // the lowest contributing domain, which will carry the measured intensity.
    int gd = 0;
    for (int i = 0; i < nd; ++i)
      if (fl[static_cast<std::size_t>(i)] == 1) {
        gd = i + 1;
        break;
      }
    if (gd >= 1) {
      // The other contributing domains go out first, from the highest down, with intensity -1 and
      // sigma 0. If domains 1, 2 and 4 contribute, the lines are 4, 2 and then 1. The line with
      // the real intensity has to come last because it closes the overlapped set.
      for (int i = nd; i > gd; --i) {
        if (fl[static_cast<std::size_t>(i - 1)] != 1) continue;
        const Vec3i h = Nearest_Int(hd[static_cast<std::size_t>(i - 1)]);
        out(run, F::format_line("(3i4,2f14.4,i5)", {h[0], h[1], h[2], -1.0f, 0.0f, i}));
      }
      const Vec3i h = Nearest_Int(hd[static_cast<std::size_t>(gd - 1)]);
      out(run, F::format_line("(3i4,2f14.4,i5,4f8.2,a)", {h[0], h[1], h[2], t.average[ig], t.sigma[ig], gd, a[0], a[1],
                                                          a[2], a[3], Dubious_Label(t.dubious[ig])}));
      continue;
    }
    // Without a reject file the details are skipped, but the counters below are still updated for
    // the summary.
    if (run.irej >= 0) {
      if (first_reject) {
        U::write_line(run.irej, "");
        U::write_line(run.irej, " => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:");
        U::write_line(run.irej, "");
        first_reject = false;
      }
      U::write_line(run.irej, "");
      U::write_line(run.irej, F::format_line("(a,3f6.2,2f10.2,a)",
                                             {" => Reflection:", s.h[f][0], s.h[f][1], s.h[f][2], t.average[ig],
                                              t.sigma[ig], " has been rejected for the present TWIN LAW"}));
      for (int i = 0; i < nd; ++i) {
        const Vec3f& v = hd[static_cast<std::size_t>(i)];
        std::string l =
            F::format_line("(a,i3,a,3f6.2)", {"                Domain:", i + 1, "    -> ", v[0], v[1], v[2]});
        // No flag is 1 on this path, so a nonzero one can only be -1, the mark for absent in the
        // domain space group. A domain with flag 0 is listed without a remark.
        if (fl[static_cast<std::size_t>(i)] != 0) l += " Forbidden in " + trimmed(TW::Twin_Law.Spg_Symbol);
        U::write_line(run.irej, l);
      }
    }
    // Write_Summary prints this count and derives the average from the sum, so the merged file
    // must be written before the summary.
    ++run.domain_rejected;
    run.domain_rejected_sum += t.average[ig];
  }
}

// The order of the head lines is fixed: title, format, then wavelength. Type 7 gets none of them
// and starts directly with its records.
void write_plain(Run_State& run) {
  const Reduction_Job& j = run.job;
  const Group_Table& t = run.groups;
  const Reflection_Store& s = run.store;
  const int type = j.hkl_type;
  if (type != 7) out_title(run);
  if (type == 8) {
    out(run, "(3i4,2f10.6,i5,f8.5,3f8.2,a)");
    if (!j.twin) {
      out(run, "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat  Ext  read_strf");
      out(run, wave_line(run, "    2       0      0.9400    0.9400    0      0       0"));
    }
  } else if (type != 7) {
    out(run, j.twin ? "(3i4,2F14.4,i5,4f8.2)" : "(3i4,2F14.4,i5,4f8.2)");
    if (!j.twin) out(run, wave_line(run, "   0   0"));
  }
  // The twin layout ends its wavelength line in "0 1", the same tail Copy_HKLF5 writes; in both
  // files the i5 column holds a domain number.
  if (j.twin) {
    if (type != 7) out(run, wave_line(run, "   0   1"));
    write_twins(run);
    return;
  }
  for (int g = 0; g < t.G; ++g) {
    const auto ig = static_cast<std::size_t>(g);
    const auto f = static_cast<std::size_t>(t.first[ig]);
    const Vec3i h = Nearest_Int(s.h[f]);
    const char* lab = Dubious_Label(t.dubious[ig]);
    if (type == 7) {
      out(run, sxd_line(run, h, 0, false, t.average[ig], t.sigma[ig], t.first[ig], lab));
    } else if (type == 8) {
      Vec3f q{};
      TW::Z1_From_Gamma_Omega_Nu(j.wave, s.ang[f][2], s.ang[f][0], s.ang[f][1], q);
      // p is the squared sine of the angle between q and the third axis. For q = (0.3, 0, 0.4), q2
      // is 0.25 and p = 1 - 0.16/0.25 = 0.36. A zero vector has no direction, so p is set to 0
      // there instead of dividing by zero.
      const float q2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
      const float p = q2 > 0.0f ? 1.0f - q[2] * q[2] / q2 : 0.0f;
      out(run, F::format_line("(3i4,2f10.6,i5,f8.5,3f8.2,a)",
                              {h[0], h[1], h[2], t.average[ig], t.sigma[ig], 1, p, 0.0f, 0.0f, 0.0f, lab}));
    } else {
      // These types are written in the asymmetric unit, whereas types 7 and 8 above keep the
      // rounded indices of the first observation.
      out(run, plain_line(run, RU::get_hequiv_asu(h, run.spg), -1, t.average[ig], t.sigma[ig], t.first[ig], lab));
    }
  }
}

}  // namespace

// Does more than print: it multiplies the stored intensities and sigmas by the scale factor and
// replaces the propagation vector by its transformed one. It must therefore run once per run and
// before the merge; a second call would apply both again.
void Listing_Head(Run_State& run) {
  const Reduction_Job& j = run.job;
  Listing(run, "       ===============================");
  Listing(run, "       DATA REDUCTION PROGRAM: Trimmel");
  Listing(run, "       ===============================");
  Listing(run, "       Version 1.0 - Ondrel Suite");
  Listing(run, "       ");
  Listing(run,
          j.control_file ? " Control file: " + trimmed(j.control_name) : std::string(" Control file: interactive"));
  Listing(run, " Input   file: " + trimmed(j.input_file));
  Listing(run, " Output  file: " + trimmed(j.output_code) + ".out");
  Listing(run, " Reflex  file: " + trimmed(j.output_code) + ".int");
  Listing(run, " Reject  file: " + trimmed(j.output_code) + ".rej");
  Listing(run, "");
  Listing(run, "");
  type_description(run);
  Listing(run, "");
  Listing(run, " => Number of reflections read: " + F::whole_field_i(run.store.n, 6));
  if (j.scale_given) {
    // Intensities and sigmas scaled past what the merged file holds (a
    // factor of 1e30 filled its fields with asterisks) stop the run.
    for (int e = 0; e < run.store.n; ++e) {
      // All products are tested before the loop further down changes the store. The negated
      // comparison also catches a NaN, which would pass a plain test for "too large". An intensity
      // of 5e6 with a factor of 100 gives 5e8 and stops the run.
      const auto i = static_cast<std::size_t>(e);
      const float in = run.store.inten[i] * j.scale, sg = run.store.sigma[i] * j.scale;
      if (!(std::fabs(in) < max_intensity && std::fabs(sg) < max_intensity)) {
        Console(" => The scale factor " + brtl::short_number(j.scale) + " of the file " + trimmed(j.control_name) +
                ", line " + std::to_string(j.scale_line) + ", makes the intensity or sigma of a reflection " +
                brtl::short_number(std::fabs(in) >= std::fabs(sg) ? in : sg) +
                ", beyond 1e8, more than the merged file holds");
        Fatal();
      }
    }
    Listing(run, F::format_line("(a,a,a)", {" => A scale factor ", F::whole_field(j.scale, 8, 4),
                                            " has been applied to intensities and sigmas "}));
    for (int e = 0; e < run.store.n; ++e) {
      run.store.inten[static_cast<std::size_t>(e)] *= j.scale;
      run.store.sigma[static_cast<std::size_t>(e)] *= j.scale;
    }
  }
  if (run.real_indices) {
    Console(" => hkl indices will be treated as real numbers ");
    Listing(run, " => hkl indices will be treated as real numbers ");
  }
  if (j.k_given) Listing(run, F::format_line("(a,3f8.4)", {" => Input propagation vector: ", j.k[0], j.k[1], j.k[2]}));
  // Type 10 is copied without averaging, so a remark on how averaged sigmas are formed would not
  // apply.
  if (j.hkl_type != 10) {
    const std::string l =
        j.statistics
            ? " => Statistical errors are considered for sigmas of average intensisites (propagation error formula)"
            : " => Statistics is NOT considered for sigmas of average intensities: exp. variance weighted with "
              "1/sigmas^2";
    Console(l);
    Listing(run, l);
  }
  if (j.m_given) {
    Listing(run, " => Input indices trasformed with matrix: ");
    const char* a[3] = {"         (Hnew)     (", "         (Knew)  =  (", "         (Lnew)     ("};
    const char* b[3] = {" )   (Hold)", " )   (Kold)", " )   (Lold)"};
    for (int i = 0; i < 3; ++i)
      Listing(run, F::format_line("(a,3f7.2,a)", {a[i], j.M[i][0], j.M[i][1], j.M[i][2], b[i]}));
    if (j.k_given) {
      Vec3f k{};
      // The vector is transformed by the same matrix as h k l. With rows (0,0,1), (0,1,0),
      // (1,0,0), the vector (0, 0, 0.5) becomes (0.5, 0, 0). A separate k is needed since j refers
      // to run.job: storing each component at once would spoil the input of the next.
      for (int i = 0; i < 3; ++i) k[i] = j.M[i][0] * j.k[0] + j.M[i][1] * j.k[1] + j.M[i][2] * j.k[2];
      run.job.k = k;
      Listing(run, F::format_line("(a,3f8.4)", {" => Transformed propagation vector: ", k[0], k[1], k[2]}));
    }
  }
}

// Sets up the crystal's space group, the domains' group and the star of k, and reports them. It
// returns false for a symbol that cannot be used, after writing the reason to console and listing;
// stopping is left to the caller.
bool Build_Space_Group(Run_State& run, bool interactive) {
  Reduction_Job& j = run.job;
  if (interactive) {
    U::write_text(U::stdout_unit, " => Give the symbol (H-M,Hall,number) of the space group: ");
    U::flush(U::stdout_unit);
    j.spg_symbol = brtl::trim(Read_Answer());
  }
  Listing(run, "");
  Listing(run, " => Input Space Group Symbol: " + trimmed(j.spg_symbol));
  // The error state is shared by the symmetry routines, so it is cleared first; otherwise an
  // earlier failure would be taken for one of this symbol. The same is done before the domain
  // symbol.
  CS::init_err_symm();
  CS::Set_SpaceGroup(j.spg_symbol, run.spg);
  if (CS::err_symm || run.spg.Multiplicity <= 0) {
    const std::string m = " => Error in the space group symbol '" + trimmed(j.spg_symbol) +
                          "': " + std::string(brtl::trim(CS::err_symm_mess.tstr()));
    Console(m);
    Listing(run, m);
    return false;
  }
  if (run.lst >= 0) CS::write_spacegroup(run.spg, run.lst);
  if (j.cell_given && run.lst >= 0) BRTL_Crystal_Metrics::write_crystal_cell(j.cell, run.lst);
  if (j.twin) {
    if (run.lst >= 0) TW::Write_Twin_Law(run.lst, j.cell_given ? &j.cell : nullptr);
    if (TW::Twin_Law.Spg_Given) {
      CS::init_err_symm();
      CS::Set_SpaceGroup(TW::Twin_Law.Spg_Symbol, run.domain_spg.emplace());
      if (CS::err_symm || run.domain_spg->Multiplicity <= 0) {
        const std::string m = " => Error in the space group symbol of the domains '" +
                              trimmed(TW::Twin_Law.Spg_Symbol) +
                              "': " + std::string(brtl::trim(CS::err_symm_mess.tstr()));
        Console(m);
        Listing(run, m);
        return false;
      }
      // Set only after the symbol passed. On a failure domain_spg already holds an object, so
      // write_twins tests this flag and not the optional itself.
      run.domain_spg_built = true;
      Listing(run, "");
      Listing(run, "     SPACE GROUP FOR DOMAINS OF A TWINNED CRYSTAL: USED FOR SYSTEMATIC ABSENCES");
      Listing(run, "     ==========================================================================");
      if (run.lst >= 0) CS::write_spacegroup(*run.domain_spg, run.lst);
    }
  }
  // The question makes sense only for a group without an inversion centre. Just an answer starting
  // with n or N turns the law off; an empty or any other answer keeps the present setting.
  if (interactive && run.spg.Centred == 1) {
    U::write_text(U::stdout_unit, " => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): ");
    U::flush(U::stdout_unit);
    const std::string a = brtl::adjustl(Read_Answer());
    if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) j.friedel = false;
  }
  if (j.k_given) {
    // The star is built from job.k as it stands now, so the transformation in Listing_Head has to
    // be done already, and run.spg must be valid.
    PV::Build_K_Group(j.k, run.spg, run.gk.emplace());
    if (run.lst >= 0) PV::Write_K_Group_Info(*run.gk, run.lst);
  }
  return true;
}

// Powder output takes precedence over propagation vectors, and both over the plain writer. As the
// twin lines are reached through write_plain alone, a twin law has no effect on the first two
// layouts.
void Write_Merged_File(Run_State& run) {
  if (run.job.powder)
    write_powder(run);
  else if (run.job.k_given)
    write_kvec(run);
  else
    write_plain(run);
}

void Write_Summary(Run_State& run) {
  const Summary_Values v = Summary(run);
  // (an average of intensities of 1e7 or more, which the merged file
  // holds, is written whole: f10.2 filled it with asterisks)
  const std::vector<std::string> lines = {
      F::format_line("(a,i10)", {" => Number of reflections read               : ", run.store.n}),
      F::format_line("(a,i10)", {" => Number of valid independent   reflections: ", run.groups.G}),
      F::format_line("(a,i10)", {" => Number of obs. with equival.  reflections: ", run.nobs_equiv}),
      F::format_line("(a,i10)", {" => Number of rejected (absences) reflections: ", run.rejected}),
      " => R-internal for equivalent reflections (%): " + F::whole_field(v.r_internal, 10, 2),
      " => R-weighted for equivalent reflections (%): " + F::whole_field(v.r_weighted, 10, 2),
      " => Average Intensity of reflections         : " + F::whole_field(v.avg_intensity, 10, 2),
      " => Average sigma for equivalent reflections : " + F::whole_field(v.avg_sigma, 10, 2)};
  Listing(run, "");
  for (const auto& l : lines) Listing(run, l);
  Console("");
  for (const auto& l : lines) Console(l);
  // The same choice as in Write_Merged_File: domain rejections are counted only when write_twins
  // has run, so these two lines are left out for the other layouts.
  if (run.job.twin && !run.job.k_given && !run.job.powder) {
    const std::string a =
        F::format_line("(a,i10)", {" => Number of domain rejected reflections    : ", run.domain_rejected});
    // With nothing rejected the average is reported as 0 instead of dividing by zero.
    const float avg =
        run.domain_rejected > 0 ? static_cast<float>(run.domain_rejected_sum / run.domain_rejected) : 0.0f;
    const std::string b = F::format_line("(a,f10.2)", {" => Average intensity of domain rejected ref.: ", avg});
    Listing(run, a);
    Console(a);
    Listing(run, b);
    Console(b);
  }
}

// Passes the reflections through one by one in the twin layout, without merging. A reflection
// absent in the space group is counted and labelled but still written to the merged file.
void Copy_HKLF5(Run_State& run) {
  Reflection_Store& s = run.store;
  out_title(run);
  out(run, "(3i4,2F14.4,i5,4f8.2)");
  out(run, wave_line(run, "   0   1"));
  int rejected = 0;
  for (int e = 0; e < s.n; ++e) {
    const auto i = static_cast<std::size_t>(e);
    std::string label(20, ' ');
    float in = s.inten[i], sg = s.sigma[i];
    // A negative code marks a line whose intensity is shared with another domain. Its own value is
    // replaced by -1 with sigma 1, and the sign is dropped below: 350 with code -2 is written as
    // -1, 1 and domain 2.
    if (s.domain[i] < 0) {
      in = -1.0f;
      sg = 1.0f;
    }
    const Vec3i& h = s.ih[i];
    const int dc = std::abs(s.domain[i]);
    if (RU::hkl_absenti(h, run.spg)) {
      ++rejected;
      // Cutting to 20 characters keeps the width of the blank label, so the text appears as "  <-
      // Forbidden refl".
      label = std::string("  <-  Forbidden reflection").substr(0, 20);
      if (run.irej >= 0)
        U::write_line(run.irej,
                      F::format_line("(3i4,2f12.3,i5,f8.2,a)", {h[0], h[1], h[2], in, sg, dc, s.tth[i], label}));
    }
    out(run,
        F::format_line("(3i4,2f14.4,i5,4f8.2,a)", {h[0], h[1], h[2], in, sg, dc, s.tth[i], 0.0f, 0.0f, 0.0f, label}));
  }
  // Stored as well as printed, so that the run's count of absences agrees with the lines below.
  run.rejected = rejected;
  const std::vector<std::string> lines = {
      "", F::format_line("(a,i10)", {" => Number of reflections read               : ", s.n}),
      F::format_line("(a,i10)", {" => Number of rejected (absences) reflections: ", rejected}),
      " => No averaging/merging reflections for HKL_TYPE=10 (HKLF5 Shelx) "};
  for (const auto& l : lines) Console(l);
  for (const auto& l : lines) Listing(run, l);
}

}  // namespace TRIMMEL
