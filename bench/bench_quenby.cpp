// The refinement model of Quenby: one Jacobian evaluation (values and the
// derivatives of every point with respect to 10 free parameters) beside one
// evaluation of the values alone, for rutile as a 3x3x3 super-cell, r from
// 1 to 20 A by 0.01 A.  Free: scale, DAMP, BROAD, delta1, delta2, a (= b),
// c, x (= y) of O, Biso of Ti and of O.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BRTL_PDF_Calc.h"
#include "BRTL_Parameter_Codes_state.h"
#include "quenby_refine.h"

namespace {

namespace pdf = BRTL_PDF_Calc;
namespace pc = BRTL_Parameter_Codes;

int next_code(float v) {
  const int k = ++pc::Num_Refinable;
  pc::Refinable_Values.resize(k);
  pc::Refinable_Sigmas.resize(k);
  pc::Refinable_Shifts.resize(k);
  pc::Refinable_Names.resize(k);
  pc::Refinable_Values[k - 1] = v;
  return k;
}

void code_entry(int p, int code = 0) {
  auto& e = Quenby::NonAtomic_Params.Par[p - 1];
  e.Code = code ? code : next_code(e.Value);
  e.Multiplier = 1.0f;
}

// Reads the job text and gives its pattern n points of its range.
bool read_job(const std::string& text, int n) {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_quenby_" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string job = (dir / "rutile").string();
  {
    std::ofstream f(job + ".qbf");
    f << text;
  }
  pdf::Reset_PDF_State();
  bool ok = false;
  pdf::Read_PDF_Job(job, "QBF", ok);
  std::filesystem::remove_all(dir, ec);
  if (!ok) return false;
  pdf::Set_Radiation();
  auto& p = pdf::PDF_Patterns[0];
  pdf::Allocate_PDF_Pattern(p, n);
  for (int i = 0; i < n; ++i) p.X[i] = p.Xmin + static_cast<float>(i) * p.Step;
  pdf::Rmin_All = p.Xmin;
  pdf::Rmax_All = p.Xmax;
  return true;
}

bool set_up() {
  if (!read_job("PATTERN_1 1.0\nRADIATION X-rays\nPDF_RANGE 1.0 0.01 20.0\nDAMP 0.03\nBROAD 0.02\n"
                "PHASE_1 1.0\nTITLE rutile\nSUPCEL 3 3 3 N\nDELTAS 1.2 0.3\n"
                "cell 4.5930 4.5930 2.9590 90.000 90.000 90.000\nspgr P 42/m n m\n"
                "atom Ti Ti 0.00000 0.00000 0.00000 0.4201 0.125000\n"
                "atom O O 0.30510 0.30510 0.00000 0.6001 0.250000\n",
                1901))
    return false;
  auto& p = pdf::PDF_Patterns[0];
  const int n = 1901;
  (void)p;
  (void)n;
  Quenby::Init_NonAtomic_Params();
  pc::Allocate_Refinable_Vectors(0);
  pc::Num_Refinable = 0;
  code_entry(Quenby::pattern_entry(1, Quenby::Scalef));
  code_entry(Quenby::pattern_entry(1, Quenby::Qdamp));
  code_entry(Quenby::pattern_entry(1, Quenby::Qbroad));
  code_entry(Quenby::phase_entry(1, Quenby::Delta1));
  code_entry(Quenby::phase_entry(1, Quenby::Delta2));
  code_entry(Quenby::phase_entry(1, Quenby::Cell_a));
  code_entry(Quenby::phase_entry(1, Quenby::Cell_b), pc::Num_Refinable);
  code_entry(Quenby::phase_entry(1, Quenby::Cell_c));
  auto& A = pdf::Phase_Atoms[0].Atoms;
  A[1].Coords_Code[0] = A[1].Coords_Code[1] = next_code(A[1].Coords[0]);
  A[1].Coords_Mul[0] = A[1].Coords_Mul[1] = 1.0f;
  for (auto& a : A) {
    a.Biso_Code = next_code(a.Biso);
    a.Biso_Mul = 1.0f;
  }
  std::string msg;
  return Quenby::Apply_Refined_State(msg) && pc::Num_Refinable == 10;
}

void BM_Quenby_Model_Values(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("the rutile job was refused");
    return;
  }
  for (auto _ : state) {
    Quenby::Calculate_Model_GR();
    benchmark::DoNotOptimize(pdf::PDF_Patterns[0].Ycalc.data());
  }
  state.counters["pairs"] = pdf::Num_Calc_Pairs;
}
BENCHMARK(BM_Quenby_Model_Values)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Evaluations of the model with its derivatives; the pairs of the last.
void time_jacobian(benchmark::State& state) {
  std::vector<double> J;
  for (auto _ : state) {
    Quenby::Calculate_Model_GR(&J);
    benchmark::DoNotOptimize(J.data());
  }
  state.counters["pairs"] = pdf::Num_Calc_Pairs;
}

void BM_Quenby_Model_Jacobian_10(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("the rutile job was refused");
    return;
  }
  time_jacobian(state);
}
BENCHMARK(BM_Quenby_Model_Jacobian_10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The refined model of the restraints job of the sweep (rutile, r from 1 to
// 3 A, no super-cell, x and y of O refined) with the c edge of the job
// (2.959 A) or made long (the argument, in A): the time of one evaluation
// with its derivatives, per pair within the range (counter per_pair, in
// seconds), must not grow with the edge.
void BM_Quenby_Restraints_Model(benchmark::State& state) {
  const std::string c = std::to_string(static_cast<double>(state.range(0)) / 1000.0);
  if (!read_job("PATTERN_1 1.0\nTITLE rutile\nRADIATION X-rays\nPDF_RANGE 1 0.01 3\n"
                "PHASE_1 1.0\nTITLE rutile\nDELTAS 1.2 0.3\nSPHSIZE 5 25\n"
                "cell 4.5930 4.5930 " + c + " 90.000 90.000 90.000\nspgr P 42/m n m\n"
                "atom Ti Ti 0.00000 0.00000 0.00000 0.4201 0.125000\n"
                "atom O O 0.30000 0.30000 0.00000 0.6001 0.250000\n",
                201)) {
    state.SkipWithError("the rutile job was refused");
    return;
  }
  Quenby::Init_NonAtomic_Params();
  pc::Allocate_Refinable_Vectors(0);
  pc::Num_Refinable = 0;
  code_entry(Quenby::pattern_entry(1, Quenby::Scalef));
  auto& A = pdf::Phase_Atoms[0].Atoms;
  A[1].Coords_Code[0] = A[1].Coords_Code[1] = next_code(A[1].Coords[0]);
  A[1].Coords_Mul[0] = A[1].Coords_Mul[1] = 1.0f;
  std::string msg;
  if (!Quenby::Apply_Refined_State(msg)) {
    state.SkipWithError("the refined state was refused");
    return;
  }
  time_jacobian(state);
  state.counters["per_pair"] = benchmark::Counter(static_cast<double>(pdf::Num_Calc_Pairs),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_Quenby_Restraints_Model)->Arg(2959)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
