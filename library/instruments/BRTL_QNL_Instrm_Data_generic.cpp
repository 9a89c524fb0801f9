/*
 * Turns a Peregrine numor file into a GENERIC_NUMOR_TYPE. The lines are loaded whole, their blocks
 * counted and checked against the expected layout, and then located, so that each block can be
 * read by its kind and rank. The F and J block readers hand over their results in shared Block_
 * variables, which are copied into the record before the next block is read. Failures are reported
 * through the module's error pair, not through a return value.
 */
#include "BRTL_QNL_Instrm_Data_generic.h"

#include <array>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_QNL_Instrm_Data_blocks.h"
#include "BRTL_QNL_Instrm_Data_powder.h"
#include "BRTL_String_Utilities_keys.h"

namespace BRTL_QNL_Instrm_Data {

// N is reset first, so nothing of an earlier numor survives. A refusal at an F or J block returns
// with the parts already read still in N: callers must check the error state before using it.
void Read_Numor_Peregrine_Generic(std::string_view filename, GENERIC_NUMOR_TYPE& N) {
  N = GENERIC_NUMOR_TYPE{};
  Init_Err_Instrm_Data();
  const std::string name(brtl::trim_right(filename));
  int n = 0;
  BRTL_String_Utilities::number_lines(name, n);
  if (n < 1) return set_instrm_error(" Problems trying to read the numor for Peregrine Instrument in file " + name);
  std::vector<std::string> L(static_cast<std::size_t>(n), std::string(80, ' '));
  BRTL_String_Utilities::reading_lines(name, n, L);
  Count_Numor_Blocks(L, n);
  const std::array<int, 7> want{1, 2, 1, 6, 0, 1, 0};
  if (!BRTL_Math_General::equal_vector_i(Block_Counts, want, 7))
    return set_instrm_error("This numor: " + name + " does not correspond with Peregrine Format");
  Locate_Numor_Blocks(L, n);
  auto at = [](int kind, int k, int w) { return Block_Positions.at(kind, k, w); };
  int numor = 0, third = 0, nc = 0;
  Read_RType_Block(L, at(R_Block, 1, 1), at(R_Block, 1, 2), numor, third);
  N.Numor = numor;
  std::string text(1024, ' ');
  Read_AType_Block(L, at(A_Block, 1, 1), at(A_Block, 1, 2), nc, text);
  if (nc >= 1) {
    const int w = instrument_field_width;
    N.Instrument = brtl::sub(text, 1, w);
    N.Exp_Name = brtl::sub(text, w + 1, w + 10);
    N.Date = brtl::sub(text, w + 11, w + 28);
  }
  Read_AType_Block(L, at(A_Block, 2, 1), at(A_Block, 2, 2), nc, text);
  BASIC_NUMC_TYPE& s = N.Sample_Info;
  // A short text is the title and the first value; the other three names keep blank values. With
  // nc at 0 neither branch runs and Sample_Info stays empty.
  if (nc >= 1 && nc <= 80) {
    s.Count = 4;
    s.Names = {"Name", "Local Contact", "Experimentalist", "Proposal Number"};
    s.Values.assign(4, brtl::FString<80>());
    s.Values[0] = brtl::trim_right(text);
    N.Title = brtl::trim_right(text);
  } else if (nc > 80) {
    const int cnt = nc / 80 + nc % 80;
    s.Count = cnt;
    s.Names.assign(static_cast<std::size_t>(cnt), brtl::FString<40>());
    s.Values.assign(static_cast<std::size_t>(cnt), brtl::FString<80>());
    std::string remaining = text;
    for (int i = 0; i < cnt; ++i) {
      std::size_t tab = remaining.find('\t');
      std::string item;
      if (tab != std::string::npos) {
        item = remaining.substr(0, std::min<std::size_t>(tab, 80));
        remaining = remaining.substr(tab + 1);
      }
      // The first colon splits the item, so "Time:10:30" gives the name "Time" and the value
      // "10:30".
      std::size_t colon = item.find(':');
      if (colon == std::string::npos) {
        s.Values[static_cast<std::size_t>(i)] = brtl::trim_right(item);
      } else {
        s.Names[static_cast<std::size_t>(i)] = item.substr(0, colon);
        s.Values[static_cast<std::size_t>(i)] = brtl::trim_right(item.substr(colon + 1));
      }
    }
  }
  // The order is that of the F blocks in the file: block k fills targets[k - 1].
  BASIC_NUMR_TYPE* targets[6] = {&N.Optics_Reactor, &N.Mono_Motors, &N.Diff_Motors,
                                 &N.Detector_DAS,   &N.Acq_Params,  &N.Sample_Status};
  for (int k = 1; k <= 6; ++k) {
    Read_FType_Block(L, at(F_Block, k, 1), at(F_Block, k, 2));
    // A line of the numor that does not read stops the reading, as in the
    // other numor readers, instead of giving zeros.
    if (Refuse_Unreadable_Block_Line(name)) return;
    const int nv = static_cast<int>(Block_RValues.size());
    if (nv < 1) continue;
    BASIC_NUMR_TYPE& b = *targets[k - 1];
    b.Count = nv;
    b.Names.assign(static_cast<std::size_t>(nv), brtl::FString<40>());
    // Names start at the second text line, five of 16 characters each: t = 3, f = 1 gives index 6,
    // from columns 17 to 32.
    for (int t = 2; t <= Block_NText && t <= static_cast<int>(Block_Text.size()); ++t) {
      const std::string& tl = Block_Text[static_cast<std::size_t>(t - 1)];
      for (int f = 0; f < 5; ++f) {
        const int idx = 5 * (t - 2) + f;
        if (idx >= nv) break;
        b.Names[static_cast<std::size_t>(idx)] = brtl::sub(tl, static_cast<std::size_t>(16 * f + 1), static_cast<std::size_t>(16 * f + 16));
      }
    }
    b.Values = Block_RValues;
  }
  Read_JType_Block(L, at(J_Block, 1, 1), at(J_Block, 1, 2));
  if (Refuse_Unreadable_Block_Line(name)) return;
  if (!Block_IValues.empty()) {
    N.Count_Values.Count = static_cast<int>(Block_IValues.size());
    // One name stands for the whole array, so Names must not be indexed up to Count here.
    N.Count_Values.Names = {" N. of Counts"};
    N.Count_Values.Values = Block_IValues;
  }
}

}  // namespace BRTL_QNL_Instrm_Data
