// The acceptance step, the least-squares refinement of an accepted form and
// the figures of merit.
#include <cmath>

#include "marlow.h"
#include "brtl_numeric.h"

namespace marlow {
namespace {

// Loads stored trial forms one at a time, refines a form against the observed lines by least
// squares and decides whether the result is worth reporting. accept_candidate puts a form in
// run.form or moves the search to another system; refine_cell works on run.form and leaves its
// verdict in run.refine_again and run.finished. Between them, run.cycle_marker carries the number
// of least-squares cycles wanted. generation_pass fills the Store that links the steps: with
// observed values it feeds the normal equations, with calculated ones figures_of_merit. The line
// arrays in run are indexed from 1.
const float rad_deg = 57.2958f;

// Per-call state of the refinement.
struct Refinement {
  // listing opens the main output and confirm the condensed file and console. ortho_pass remembers
  // that an orthorhombic form met the limits, even if a later sequence fails. swapped is set while
  // run holds the complete line list and the shorter one is kept below.
  int listing = 0, confirm = 0, ortho_pass = 0, swapped = 0;
  std::array<float, max_lines + 1> saved_q{};
  std::array<std::string, max_lines + 1> saved_mark;
  int saved_n = 0;
};

// Both switches can be off, in which case the text is dropped; a first sequence therefore runs
// silently until its result looks promising.
void out_by(const Refinement& r, const std::string& text) {
  if (r.listing) write_text_line(u_out, text);
  if (r.confirm) write_to({u_cnd, u_console}, text);
}
void fmt_by(const Refinement& r, const char* f, std::initializer_list<brtl::fmt::Arg> args) {
  auto lines = brtl::fmt::format(f, args);
  for (auto& l : lines) out_by(r, l);
}

void cycle_header(const Refinement& r) {
  for (const char* t : {"", "", " CYCLE RESULTS", "", ""}) out_by(r, t);
}

// A negative angle is moved up by 180, so -1.2 rad, about -68.8 degrees, becomes 111.2. Zero
// counts as non-positive and gives 180.
float deg_angle(float rad) {
  float d = rad * rad_deg;
  return d <= 0 ? d + 180.0f : d;
}

struct Counts {
  int n20 = 0, n30 = 0, nall = 0;
};

// One generation pass: every reflection up to qmax matched against the lines.
Counts generation_pass(Store& st, int hmax, int kmax, int lmax, float qmax, bool observed) {
  const Params& p = run.p;
  Counts c;
  // The store is rebuilt from nothing on each pass, so entries of an earlier form or of the other
  // value kind never mix in.
  st.count = 0;
  int n = run.n_lines;
  // With fewer than 20 or 30 lines the limit is 0; since qc is positive below, the matching count
  // then stays 0.
  float q20 = n >= 20 ? run.sinsq_obs[20] : 0, q30 = n >= 30 ? run.sinsq_obs[30] : 0;
  float qn = run.sinsq_obs[n];
  // calculated lines seen so far for the counts (value and indices)
  std::vector<std::array<float, 4>> seen;
  // next_reflection keeps its place in h, k and l, so they must not be changed inside the loop.
  int h = 0, k = 0, l = 0;
  float qc = 0;
  while (next_reflection(run.form, run.system, hmax, kmax, lmax, h, k, l, qc)) {
    // Written as a negated test so that a NaN is skipped too.
    if (!(qc <= qmax) || qc <= 0) continue;
    // The tolerance is d1 at low angle and d2 from ssqtl upwards. The first line within it is
    // taken, not the nearest one.
    float tol = qc < p.ssqtl ? p.d1 : p.d2;
    int match = 0;
    for (int i = 1; i <= n; ++i)
      if (std::fabs(qc - run.sinsq_obs[i]) <= tol) { match = i; break; }
    // Counting does not depend on a match: a calculated line with no observed partner still raises
    // N and so lowers the figures of merit.
    if (qc <= qn) {
      bool fresh = true;
      // A reflection repeats an earlier one if its value is exactly equal and same_class accepts
      // the two index sets. Equal values from different classes are counted separately.
      for (auto& s : seen)
        if (s[0] == qc && same_class(run.system, int(s[1]), int(s[2]), int(s[3]), h, k, l)) { fresh = false; break; }
      if (fresh) {
        seen.push_back({qc, float(h), float(k), float(l)});
        ++c.nall;
        if (qc <= q30) ++c.n30;
        if (qc <= q20) ++c.n20;
      }
    }
    if (match) {
      // The refinement needs the observed value of the matched line, the figures of merit the
      // calculated one; the flag chooses which of them is stored.
      store_indexed_line(st, observed ? run.sinsq_obs[match] : qc, h, k, l, run.system);
      // A full store ends the whole pass, including the counts.
      if (st.count >= max_store) break;
    }
  }
  return c;
}

// Puts the shorter line list back after a confirmation run that failed. Clearing swapped makes a
// second call do nothing.
void restore_list(Refinement& r) {
  if (!r.swapped) return;
  run.n_lines = r.saved_n;
  for (int i = 1; i <= r.saved_n; ++i) {
    run.sinsq_obs[i] = r.saved_q[i];
    run.line_mark[i] = r.saved_mark[i];
  }
  r.swapped = 0;
}

// Writes the closing advice and marks the run as finished. With advice_only the success messages
// are left out and just the hint on raising MERIT remains; refine_cell uses that when an
// orthorhombic form passed but the last sequence did not.
void conclusion(const Merit& m, const std::array<float, 6>& cell, bool advice_only) {
  if (!advice_only) {
    for (const char* t : {"", " ANY COMMON FACTOR IN THE QUADRATIC FORMS ? ?", " CHECK CONVERGENCE IN THE REFINEMENT",
                          " (EV. USE PROGRAM KOVAL OR TEMBA)", " END OF INDEXING CALCULATIONS", "", ""})
      write_to({u_out, u_cnd, u_console}, t);
    write_to({u_summary}, "");
    write_to({u_summary}, " ***** YOU HAVE GOT AN INTERESTING RESULT !!! *****");
    write_to({u_summary}, " ***** PRINT ONLY THE CONDENSED OUTPUT FILE   *****");
    write_to({u_summary}, " ***** SAVE PAPER....DO NOT PRINT THE BIG OUTPUT FILE. *****");
    if (run.n_lines_skipped == 1) {
      write_to({u_out, u_cnd}, " DO NOT FORGET TO ADD THE DELETED LINE IN THE FINAL REFINEMENTS");
      write_to({u_out, u_cnd}, "");
      write_to({u_console}, " DO NOT FORGET TO ADD THE DELETED LINE IN THE FINAL");
      write_to({u_console}, " REFINEMENTS");
      write_to({u_console}, "");
    } else if (run.n_lines_skipped > 1) {
      write_fmt({u_out, u_cnd, u_console}, "(' DO NOT FORGET TO ADD THE ',I2,' DELETED LINES IN THE')",
                {run.n_lines_skipped});
      write_to({u_out, u_cnd, u_console}, " FINAL REFINEMENTS.");
      write_to({u_out, u_cnd, u_console}, "");
    }
    if (run.system == 5 || run.system == 6)
      reduced_cell_report(u_out, u_cnd, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    if (run.system == 1 || run.system == 2 || run.system == 4) {
      const char* t = run.system == 1 ? " SET KS=0 TO CHECK THE SOLUTION..... "
                                      : " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... ";
      for (int u : {u_cnd, u_console, u_out}) {
        write_text_line(u, "");
        write_text_line(u, t);
        write_text_line(u, " AND RUN MARLOW ONCE MORE. ");
      }
    }
  }
  // Replaces the 1 that refine_cell set on entry, so 2 means that a conclusion was written.
  run.refine_again = 2;
  auto all = {u_cnd, u_console, u_out};
  // The figure the user is to pass, whole: an M-test of a perfect calibrant
  // runs past the five columns of the field.
  const bool fits = m.m_test >= -9999 && m.m_test <= 99999;
  const std::string merit = brtl::fmt::format_line(fits ? "(i5)" : "(i0)", {m.m_test});
  write_to(all, "");
  // With unindexed lines in the test range, lowering NIX is a second way to tighten the search, so
  // it is offered first.
  if (m.unindexed_test > 0) {
    write_to(all, " AS A TEST YOU MAY DECREASE THE PARAMETER NIX ");
    write_to(all, " (UNLESS IT IS ALREADY 0) ");
    write_to(all, " OR INCREASE THE PARAMETER MERIT ABOVE " + merit);
  } else {
    write_to(all, " IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU ");
    write_to(all, " MAY TRY TO INCREASE THE PARAMETER MERIT ABOVE " + merit);
  }
  write_to(all, "....OR PERHAPS THIS WAS THE BEST SOLUTION...");
  run.finished = 1;
}

// Higher symmetry of an orthorhombic form; true when the form was changed.
bool higher_symmetry(Refinement& r) {
  // Absolute tolerance on the coefficients, not relative to their size.
  const float tau = 0.00015f;
  float A = run.form[0], B = run.form[1], C = run.form[2];
  auto eq = [&](float x, float y) { return std::fabs(x - y) <= tau; };
  const char* msg = nullptr;
  // Cubic must be tried before tetragonal, since three equal coefficients also satisfy the pair
  // test. B and C are compared only through A and may differ by up to twice tau.
  if (eq(A, B) && eq(A, C)) {
    run.form = {(A + B + C) / 3, 0, 0, 0, 0, 0};
    run.system = 1;
    msg = " TEST OF CUBIC SYMMETRY";
  } else if (eq(A, B) || eq(A, C) || eq(B, C)) {
    // The mean of the equal pair becomes the first coefficient and the odd one the second, the
    // order the tetragonal system uses.
    if (eq(A, B)) run.form = {(A + B) / 2, C, 0, 0, 0, 0};
    else if (eq(A, C)) run.form = {(A + C) / 2, B, 0, 0, 0, 0};
    else run.form = {(B + C) / 2, A, 0, 0, 0, 0};
    run.system = 2;
    msg = " TEST OF TETRAGONAL SYMMETRY";
  } else {
    struct Rel { float x, y, z; };
    // All ordered pairs are tried because either axis of an orthohexagonal cell may carry the
    // factor 3. The first fit wins.
    const Rel rel[6] = {{A, B, C}, {B, A, C}, {A, C, B}, {C, A, B}, {B, C, A}, {C, B, A}};
    for (auto& q : rel)
      if (eq(q.x, 3 * q.y)) {
        // Averages x/3 and y. With x = 0.0303 and y = 0.0100 the result is 0.0603 / 6 = 0.01005,
        // and the third coefficient becomes the second of the hexagonal form.
        run.form = {(q.x + 3 * q.y) / 6, q.z, 0, 0, 0, 0};
        run.system = 4;
        msg = " TEST OF HEXAGONAL SYMMETRY";
        break;
      }
  }
  if (!msg) return false;
  write_text_line(u_out, msg);
  if (r.confirm) write_to({u_cnd, u_console}, msg);
  // Asks refine_cell for three cycles with the new form. As run.system is no longer 3, the same
  // call does not come back here.
  run.cycle_marker = 3;
  cycle_header(r);
  return true;
}

}  // namespace

// Returns 1 when a candidate was loaded for refinement. With none left, it returns 2 or 3
// according to how far the search in the current system has come.
int accept_candidate() {
  if (run.first_call == 0) {
    run.saved_system = run.system;
    run.first_call = 1;
  }
  // refine_cell may have changed run.system to a higher symmetry, so the system under search is
  // restored before the next candidate is read.
  run.system = run.saved_system;
  run.form[0] = run.form[1] = run.form[2] = 0;
  if (run.cand_left > 0) {
    // Walks the candidates in stored order: with 5 stored, cand_left of 5 reads entry 0, then 4
    // reads entry 1, and so on.
    const Candidate& c = run.cand.e[run.cand_stored - run.cand_left];
    --run.cand_left;
    run.cycle_marker = 3;
    const auto& r = c.r;
    switch (run.system) {
      case 1: run.form[0] = r[0]; break;
      case 2: case 4: run.form[0] = r[0]; run.form[1] = r[1]; break;
      // For systems 3 and 5 the search keeps the first three coefficients in reverse order
      // compared with the form.
      case 3: run.form[0] = r[2]; run.form[1] = r[1]; run.form[2] = r[0]; break;
      case 5: run.form[0] = r[2]; run.form[1] = r[1]; run.form[2] = r[0]; run.form[3] = r[3]; break;
      // In the triclinic case entries 3 and 4 change places on the way into the form.
      default: run.form = {r[0], r[1], r[2], r[4], r[3], r[5]}; break;
    }
    return 1;
  }
  switch (run.system) {
    case 1: case 2: case 4: case 3: {
      // The systems follow in the order 1, 2, 4, 3, 5: cubic, tetragonal, hexagonal, orthorhombic,
      // monoclinic.
      int next = run.system == 1 ? 2 : run.system == 2 ? 4 : run.system == 4 ? 3 : 5;
      // Selector 0 moves on at once. Otherwise a system is visited twice: 1 becomes 2 with the
      // system unchanged, then 2 goes back to 1 and the system advances.
      if (run.adaptive_selector == 0) run.system = next;
      else if (run.adaptive_selector == 1) run.adaptive_selector = 2;
      else { run.adaptive_selector = 1; run.system = next; }
      // Must be saved, or the restore at the next entry would undo the step to the new system.
      run.saved_system = run.system;
      return 2;
    }
    case 5:
      // Leaves the monoclinic search with 3 after at least three entries if monogam is 0; the
      // difference analysis is run first unless the mode is adaptive.
      if (run.mono_entry >= 3 && run.p.monogam == 0) {
        if (!run.adaptive_mode) difference_analysis();
        return 3;
      }
      return 2;
    default:
      if (run.tric_complete) return 2;
      if (run.tric_stage == 3) {
        write_to({u_out, u_cnd, u_summary, u_console}, " END OF TRICLINIC TEST ");
        return 3;
      }
      write_to({u_out, u_cnd, u_summary, u_console}, " END OF TRICLINIC DOMINANT ZONE TEST ");
      return 2;
  }
}

// Each turn of the loop is one full sequence: index, refine, compute the cell, score, decide. A
// turn is repeated for a higher symmetry found or for the confirmation run, and each of these can
// happen once, so there are at most three sequences.
void refine_cell() {
  const Params& p = run.p;
  run.refine_again = 1;
  // A monoclinic form whose fourth coefficient is zero within d1 is handled as orthorhombic, which
  // also opens it to the higher symmetry test.
  if (run.system == 5 && std::fabs(run.form[3]) <= p.d1) {
    run.system = 3;
    run.form[3] = 0;
  }
  Refinement r;
  Store st;
  float lam = run.wavelength;
  while (true) {
    // one refinement sequence
    int n = run.n_lines;
    // The margin beyond the last line keeps reflections that lie slightly above it but may still
    // match it.
    float qmax = run.sinsq_obs[n] + 2 * p.d2;
    // Largest index whose square times c stays within qmax; the next helper gives the first index
    // beyond it. With c = 0.01 and qmax = 0.17 they return 4 and 5. The test on c prevents an
    // endless loop for zero or negative coefficients.
    auto largest = [&](float c) { int i = 0; if (c > 0) while (float((i + 1) * (i + 1)) * c <= qmax) ++i; return i; };
    auto smallest_above = [&](float c) { int i = 0; if (c > 0) while (float(i * i) * c <= qmax) ++i; return i; };
    int hmax = largest(run.form[0]), kmax = hmax, lmax = hmax;
    if (run.system == 2 || run.system == 4) lmax = smallest_above(run.form[1]);
    else if (run.system != 1) { kmax = largest(run.form[1]); lmax = smallest_above(run.form[2]); }
    // Bounds the number of reflections generated when a coefficient is very small.
    hmax = std::min(hmax, 60); kmax = std::min(kmax, 60); lmax = std::min(lmax, 60);
    int cycles = run.cycle_marker;
    Counts cnt = generation_pass(st, hmax, kmax, lmax, qmax, cycles != 0);
    double mat[6][6], rhs[6];
    bool have_inverse = false, stats = false;
    int np = parameter_count(run.system);
    std::array<float, 6> cell{}, sig{};
    float volume = 0;
    while (cycles > 0) {
      --cycles;
      int used = build_normal_equations(st, run.system, mat, rhs);
      if (used == 0) {
        for (int u : {u_out, u_cnd}) {
          write_text_line(u, " NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ");
          write_text_line(u, " MAY INDICATE A HIGHER SYMMETRY ");
          write_text_line(u, " TWO ALMOST IDENTICAL PARAMETERS ? ");
          write_text_line(u, "");
        }
        write_to({u_console}, " NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ");
        write_to({u_console}, " MAY INDICATE A HIGHER SYMMETRY ");
        write_to({u_console}, " TWO ALMOST IDENTICAL PARAMETERS ? ");
        have_inverse = false;
        // The countdown itself stops at 0, so -1 can mean only this failure and keeps the
        // statistics from being computed.
        cycles = -1;
        break;
      }
      double m2[6][6], b2[6];
      // The solution is worked out in copies, so that a rejected one changes neither the form nor
      // the matrix.
      for (int i = 0; i < 6; ++i) { b2[i] = rhs[i]; for (int j = 0; j < 6; ++j) m2[i][j] = mat[i][j]; }
      if (!invert_normal_matrix(m2, np, b2)) break;
      // b2 holds new coefficients, not shifts. A move of more than 0.001 in the first or second,
      // such as 0.0200 to 0.0215, is taken as divergence: the cycles end and the form keeps its
      // last accepted values.
      if (std::fabs(b2[0] - run.form[0]) > 0.001 || (np > 1 && std::fabs(b2[1] - run.form[1]) > 0.001)) break;
      for (int i = 0; i < 6; ++i) for (int j = 0; j < 6; ++j) mat[i][j] = m2[i][j];
      have_inverse = true;
      for (int i = 0; i < np; ++i) run.form[i] = float(b2[i]);
      if (r.listing) write_fmt({u_out}, "(6F10.6)", {run.form[0], run.form[1], run.form[2], run.form[3], run.form[4], run.form[5]});
      if (r.confirm) write_fmt({u_cnd, u_console}, "(6F10.6)", {run.form[0], run.form[1], run.form[2], run.form[3], run.form[4], run.form[5]});
      // The changed form may match other lines, so reflections are indexed again before the next
      // cycle or the statistics.
      cnt = generation_pass(st, hmax, kmax, lmax, qmax, true);
    }
    int n_single = 0;
    if (cycles != -1 && have_inverse) {
      // statistics over the single-indexed entries
      double S = 0;
      for (int e = 0; e < st.count; ++e) {
        // Lines with more than one possible indexing are left out, as their residual does not
        // belong to one reflection.
        if (st.single[e] != 1) continue;
        auto x = form_terms(run.system, st.h[e], st.k[e], st.l[e]);
        float qc = 0;
        for (int i = 0; i < np; ++i) qc += run.form[i] * x[i];
        double res = st.value[e] - qc;
        S += res * res;
        ++n_single;
      }
      // Variance per degree of freedom: 20 single-indexed lines and 4 parameters divide by 16.
      // With no excess of lines it is set to 0, and so are all the standard deviations.
      double s2 = n_single > np ? S / (n_single - np) : 0;
      if (s2 < 0) s2 = 0;
      Cell c = cell_from_form(run.form, lam, run.system, p.cem, run.max_volume > 0 ? std::max(run.max_volume, run.full_volume) : 1e9f);
      // A triclinic form that cell_from_form does not accept within the cell limits ends the call
      // here, before any scoring.
      if (run.system == 6 && !c.ok) return;
      // Cell constants for a trial form, computed with very wide limits because the forms here are
      // only small steps from the refined one. Angles fixed by symmetry are set to constants, so
      // their derivatives are exactly zero.
      auto cell_of = [&](const Form& f) {
        Cell cc = cell_from_form(f, lam, run.system, 1e9f, 1e30f);
        std::array<double, 6> v{cc.a, cc.b, cc.c, deg_angle(cc.al), deg_angle(cc.be), deg_angle(cc.ga)};
        if (run.system == 5) v[3] = v[5] = 90;
        if (run.system != 5 && run.system != 6) {
          v[3] = v[4] = 90;
          v[5] = run.system == 4 ? 120 : 90;
        }
        return v;
      };
      auto base = cell_of(run.form);
      double J[6][6] = {};
      for (int j = 0; j < np; ++j) {
        Form f2 = run.form;
        // The step is a thousandth of the coefficient; the floor keeps the division below valid
        // for a coefficient of 0.
        float hstep = std::max(1e-7f, std::fabs(run.form[j]) * 1e-3f);
        f2[j] += hstep;
        auto up = cell_of(f2);
        f2[j] = run.form[j] - hstep;
        auto dn = cell_of(f2);
        // Central difference, giving the change of each cell constant with each coefficient of the
        // form.
        for (int i = 0; i < 6; ++i) J[i][j] = (up[i] - dn[i]) / (2.0 * hstep);
      }
      for (int i = 0; i < 6; ++i) {
        double v = 0;
        // Error propagation: the diagonal of J times the inverse matrix times J transposed, scaled
        // by the residual variance. Off-diagonal terms carry the correlation between coefficients.
        for (int j = 0; j < np; ++j)
          for (int k = 0; k < np; ++k) v += J[i][j] * mat[j][k] * J[i][k];
        sig[i] = float(std::sqrt(std::max(0.0, v)) * std::sqrt(s2));
        cell[i] = float(base[i]);
      }
      if (run.system == 1) { sig[1] = sig[2] = sig[0]; }
      if (run.system == 2 || run.system == 4) sig[1] = sig[0];
      for (int i = 3; i < 6; ++i) if (run.system != 5 && run.system != 6) sig[i] = 0;
      double ca = std::cos(cell[3] / rad_deg), cb = std::cos(cell[4] / rad_deg), cg = std::cos(cell[5] / rad_deg);
      switch (run.system) {
        case 1: volume = cell[0] * cell[0] * cell[0]; break;
        case 2: volume = cell[0] * cell[0] * cell[2]; break;
        case 3: volume = cell[0] * cell[1] * cell[2]; break;
        // The factor is the sine of 120 degrees.
        case 4: volume = 0.8660254f * cell[0] * cell[0] * cell[2]; break;
        case 5: volume = cell[0] * cell[1] * cell[2] * std::sin(cell[4] / rad_deg); break;
        // General triclinic volume; the clamp at 0 keeps rounding in a nearly flat cell from
        // giving the root of a negative number.
        default: volume = float(cell[0] * cell[1] * cell[2] * std::sqrt(std::max(0.0, 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)));
      }
      stats = true;
      run.cycle_marker = 0;
      // The store still holds observed values from the refinement; it is refilled with calculated
      // ones, which figures_of_merit compares with the lines.
      cnt = generation_pass(st, hmax, kmax, lmax, qmax, false);
    } else {
      run.cycle_marker = 0;
      cnt = generation_pass(st, hmax, kmax, lmax, qmax, false);
    }
    auto report = [&] {
      if (!r.listing && !r.confirm) return;
      fmt_by(r, "(1X,'  NUMBER OF SINGLE INDEXED LINES =',I5)", {n_single});
      fmt_by(r, "(1X,'  TOTAL NUMBER OF LINES =',I5)", {run.n_lines});
      fmt_by(r, "(1X,'  A =',2F10.6,' A   ALFA =',2F10.6,' DEG')", {cell[0], sig[0], cell[3], sig[3]});
      fmt_by(r, "(1X,'  B =',2F10.6,' A   BETA =',2F10.6,' DEG')", {cell[1], sig[1], cell[4], sig[4]});
      fmt_by(r, "(1X,'  C =',2F10.6,' A  GAMMA =',2F10.6,' DEG')", {cell[2], sig[2], cell[5], sig[5]});
      fmt_by(r, "(1X,'  UNIT CELL VOLUME =',F10.2,' A**3')", {volume});
    };
    if (!stats) {
      // Without a successful refinement there are no standard deviations, so the cell is taken
      // directly from the form and labelled as not refined.
      Cell c = cell_from_form(run.form, lam, run.system, 1e9f, 1e30f);
      float al = run.system == 5 || run.system == 6 ? deg_angle(c.al) : 90.0f;
      float be = run.system == 5 || run.system == 6 ? deg_angle(c.be) : 90.0f;
      float ga = run.system == 6 ? deg_angle(c.ga) : run.system == 4 ? 120.0f : 90.0f;
      float v = c.a * c.b * c.c;
      if (run.system == 4) v *= 0.8660254f;
      if (run.system == 5) v *= std::sin(be / rad_deg);
      auto lines = brtl::fmt::format("(' NOT REFINED UNIT CELL '/'  A=',F7.3,'  B=',F7.3,'  C=',F7.3/' AL=',F7.3,' BE=',F7.3,' GA=',F7.3,'  CELL VOLUME=',F7.2,' A**3')",
                                     {c.a, c.b, c.c, al, be, ga, v});
      for (auto& l : lines) {
        write_text_line(u_out, l);
        if (r.confirm) write_to({u_cnd, u_console}, l);
      }
    } else {
      report();
    }
    int n_all = run.n_lines;
    float q20 = n_all >= 20 ? run.sinsq_obs[20] : 0, q30 = n_all >= 30 ? run.sinsq_obs[30] : 0;
    Merit m = figures_of_merit(st, cnt.n20, cnt.n30, cnt.nall, q20, q30, run.sinsq_obs[n_all], r.confirm, r.listing);
    // The first scoring is done with the listing closed. If it looks promising the listing is
    // opened and cell and table are produced again, this time written out.
    if (stats && m.promising && !r.listing) {
      r.listing = 1;
      report();
      m = figures_of_merit(st, cnt.n20, cnt.n30, cnt.nall, q20, q30, run.sinsq_obs[n_all], r.confirm, r.listing);
    }
    bool pass = m.m_test >= p.merit && m.unindexed_test <= p.nix;
    if (run.system == 3) {
      // Noted before the symmetry test, which may replace the form: if the higher symmetry then
      // fails, the closing advice is still given.
      if (pass) r.ortho_pass = 1;
      if (higher_symmetry(r)) continue;
    }
    if (pass && !r.confirm) {
      r.confirm = 1;
      run.cycle_marker = 3;
      for (const char* t : {" THIS MAY BE THE SOLUTION !!! ", " THE REFINEMENT OF THE CELL WILL NOW BE REPEATED ",
                            " THREE CYCLES MORE. --- GOOD LUCK !"})
        write_to({u_out, u_cnd, u_console}, t);
      // The confirmation uses the complete line list. The current list and its marks are kept so
      // that restore_list can bring them back if the form fails there.
      r.saved_n = run.n_lines;
      for (int i = 1; i <= run.n_lines; ++i) {
        r.saved_q[i] = run.sinsq_obs[i];
        r.saved_mark[i] = run.line_mark[i];
      }
      run.n_lines = run.n_lines_all;
      for (int i = 1; i <= run.n_lines; ++i) {
        run.sinsq_obs[i] = run.sinsq_all[i];
        run.line_mark[i] = run.line_mark_saved[i];
      }
      r.swapped = 1;
      cycle_header(r);
      continue;
    }
    if (pass && r.confirm) {
      // After success the complete line list stays in run; restore_list is reached only on
      // failure.
      conclusion(m, cell, false);
      return;
    }
    restore_list(r);
    if (r.ortho_pass) {
      conclusion(m, cell, true);
      return;
    }
    return;
  }
}

// Sorts the store in place, then walks the calculated and observed lists together to pair lines,
// and derives M and F from the mean deviations. The store must hold calculated values and the
// observed lines must be in ascending order. Output depends on the two flags, the returned figures
// do not.
Merit figures_of_merit(Store& s, int n20c, int n30c, int nc, float q20, float q30, float qn, bool confirm,
                       bool listing) {
  Merit out;
  const Params& p = run.p;
  float lam = run.wavelength;
  float qt = q20 != 0 ? q20 : qn;
  // selection sort, the last of equal values first
  for (int i = 0; i < s.count; ++i) {
    int best = i;
    for (int j = i; j < s.count; ++j)
      if (s.value[j] <= s.value[best]) best = j;
    std::swap(s.value[i], s.value[best]);
    std::swap(s.h[i], s.h[best]);
    std::swap(s.k[i], s.k[best]);
    std::swap(s.l[i], s.l[best]);
    std::swap(s.single[i], s.single[best]);
  }
  auto emit = [&](const std::string& t) {
    if (listing) write_text_line(u_out, t);
    if (confirm) write_to({u_cnd, u_console}, t);
  };
  auto emitf = [&](const char* f, std::initializer_list<brtl::fmt::Arg> a) {
    for (auto& l : brtl::fmt::format(f, a)) emit(l);
  };
  emit("    H   K   L SST-OBS  SST-CALC   DELTA   2TH-OBS 2TH-CALC D-OBS   FREE PARAM.");
  // q is the squared sine of theta, and the factor is twice 180 over pi. For q = 0.25 theta is 30,
  // so the result is 60 degrees.
  auto tth = [](float q) { return 114.59156f * std::atan(std::sqrt(q) / std::sqrt(1 - q)); };
  // Bragg's law solved for d: with q = 0.25 the sine is 0.5 and d equals the wavelength.
  auto dsp = [&](float q) { return lam / (2 * std::sqrt(q)); };
  int cnt[3] = {0, 0, 0};
  double sq[3] = {0, 0, 0}, st[3] = {0, 0, 0};
  float lims[3] = {q20, q30, qn};
  int unindexed = 0;
  auto obs_alone = [&](int i) {
    float q = run.sinsq_obs[i];
    emitf("(1X,12X,F9.6,19X,F8.3,8X,F8.4,8X,A)", {q, tth(q), dsp(q), run.line_mark[i]});
    // Counts every unindexed line for the printed total, but for the test only those up to qt.
    ++unindexed;
    if (q <= qt) ++out.unindexed_test;
  };
  int i = 1, j = 0, n = run.n_lines;
  while (i <= n && j < s.count) {
    float qo = run.sinsq_obs[i], qcal = s.value[j];
    // If the next calculated line lies strictly nearer to the observed one, the current line is
    // listed alone. For 0.1000 observed and 0.0990, 0.0999 calculated, the first is passed over
    // and the second paired.
    if (j + 1 < s.count && std::fabs(s.value[j + 1] - qo) < std::fabs(qcal - qo)) {
      emitf("(1X,3I4,9X,F9.6,18X,F8.3)", {s.h[j], s.k[j], s.l[j], qcal, tth(qcal)});
      ++j;
      continue;
    }
    float t = qo <= p.ssqtl ? p.d1 : p.d2;
    if (std::fabs(qo - qcal) <= t) {
      float d2t = tth(qo) - tth(qcal);
      emitf("(1X,3I4,2F9.6,F10.6,2F8.3,F8.4,8X,A)",
            {s.h[j], s.k[j], s.l[j], qo, qcal, qo - qcal, tth(qo), tth(qcal), dsp(qo), run.line_mark[i]});
      for (int r = 0; r < 3; ++r)
        if (qo <= lims[r]) {
          ++cnt[r];
          sq[r] += std::fabs(qo - qcal);
          st[r] += std::fabs(d2t);
        }
      ++i;
      ++j;
    } else if (qo <= qcal) {
      // The smaller of two unpaired values is listed first, and just that list advances, so the
      // other line can still find a partner.
      obs_alone(i);
      ++i;
    } else {
      emitf("(1X,3I4,9X,F9.6,18X,F8.3)", {s.h[j], s.k[j], s.l[j], qcal, tth(qcal)});
      ++j;
    }
  }
  while (i <= n) obs_alone(i++);
  // By now the observed lines left over once the calculated list ran out have been counted as
  // unindexed.
  emitf("(1X,'NUMBER OF OBS. LINES =',I5)", {n});
  emitf("(1X,'NUMBER OF CALC. LINES =',I5)", {s.count});
  const int Ls[3] = {20, 30, n};
  const int ncs[3] = {n20c, n30c, nc};
  int m_all = 0, m20 = 0;
  bool m20_done = false;
  for (int r = 0; r < 3; ++r) {
    // Skips a range with no paired line, which includes the 20 and 30 ranges when there are too
    // few lines.
    if (cnt[r] <= 0) continue;
    float eps = float(sq[r] / cnt[r]), del = float(st[r] / cnt[r]);
    // A perfect fit or a count of 0 would divide by zero, so such a range gets no figures.
    if (float(ncs[r]) * eps == 0) continue;
    // A mean error of a few units in the last place of nearly exact lines
    // gives a figure past the range of int: it saturates there.
    int m = brtl::int_trunc(lims[r] / (2 * eps * float(ncs[r])) + 0.5f);
    // F divides the number of observed lines by the mean 2-theta deviation times N. With 20 lines,
    // 0.01 degrees and N = 25 it is 80, before the half added for rounding.
    float f = float(Ls[r]) / (del * float(ncs[r])) + 0.5f;
    int rr = r == 0 ? 20 : r == 1 ? 30 : n;
    // The figures of merit of near-perfect lines pass their columns: they
    // are written whole (the cell summary reads F back from this line).
    using brtl::fmt::format_line;
    emit(format_line("(' M(',I3,')=')", {rr}) + brtl::fmt::whole_field_i(m, 4) +
         format_line("('  AV.EPS.=',F10.7)", {eps}));
    emit(format_line("(' F',I3,' =')", {rr}) + brtl::fmt::whole_field(f, 5, 0) +
         format_line("('(',F9.6,',',I5,')')", {del, ncs[r]}));
    // The test value is M for the first 20 lines.
    if (r == 0) { m20 = m; m20_done = true; out.m_test = m; }
    if (r == 2) m_all = m;
  }
  // Falls back to M over all lines when there was no M(20) or it came out as 0.
  if (out.m_test == 0) out.m_test = m_all;
  // Promising needs M of at least 6 for 20 or for all lines, and no more than 3 unindexed lines in
  // the test range. It opens the listing in refine_cell; acceptance is judged separately by MERIT
  // and NIX.
  if (((m20_done && m20 >= 6) || m_all >= 6) && out.unindexed_test <= 3) out.promising = 1;
  emit("  M  CF. J.APPL.CRYST. 1(1968)108 ");
  emit("  F  CF. J.APPL.CRYST. 12(1979)60 ");
  emitf("(1X,I5,'  LINES ARE UNINDEXED ')", {unindexed});
  emit(" M-TEST=" + brtl::fmt::whole_field_i(out.m_test, 5) +
       brtl::fmt::format_line("(' UNINDEXED IN THE TEST=',I5)", {out.unindexed_test}));
  emit("");
  emit("");
  return out;
}

}  // namespace marlow
