/*
 * Turns the refinement blocks of a sequential results file into curves of the generic graph
 * record. A read cuts the file into blocks and takes the quantity names from the first one; values
 * are fetched later by line offset, so each block has to follow the first one's layout. Parsed
 * data and the last ticks live in one static SeqData, which lets the dialog come back without a
 * new read. Parse failures are thrown as Refusal and end in Read_Sequential_Results_File as a
 * message and status 1.
 */
#include "generic_graphs/sequential_results.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "generic_graphs/generic_graphs.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "brtl_units.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;

// The sel_ vectors run parallel to names, one 0 or 1 for each quantity. Index i stands for
// quantity row i + 1, the 1-based row that source_line and value_of take. nphase comes from the
// first block and fixes the line offsets used in all blocks.
struct SeqData {
  bool built = false;
  std::vector<std::string> lines;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // first and last line, 0-based
  int nphase = 0;
  std::vector<std::string> names;
  std::vector<int> sel_x, sel_y, sel_err, sel_marker, sel_legend;
};

SeqData& seq() {
  static SeqData d;
  return d;
}

// Thrown by the parsing helpers and caught in Read_Sequential_Results_File, so a helper called
// from anywhere else needs a handler of its own.
struct Refusal {
  std::string message;
};

[[noreturn]] void refuse(const std::string& text, std::string_view file) {
  throw Refusal{text + " (" + std::string(file) + ")"};
}

// Words separated by blanks (tabs count as blanks); a double-quoted part
// is one word.
std::vector<std::string> words(std::string_view line) {
  std::string t(line);
  std::replace(t.begin(), t.end(), '\t', ' ');
  return brtl::sys::command_words(t);
}

bool is_comment(const std::string& l) {
  const auto p = l.find_first_not_of(" \t");
  return p != std::string::npos && l[p] == '!';
}

// Both bounds are inclusive, case is ignored and the first match wins. The key may stand anywhere
// in a line, even inside a longer word. The text returned is cut from the line as read, so its
// case is kept.
std::optional<std::pair<std::size_t, std::string>> find_key(const SeqData& d, std::string_view key, std::size_t first,
                                                            std::size_t last) {
  const std::string k = brtl::upper(key);
  for (std::size_t i = first; i <= last && i < d.lines.size(); ++i) {
    if (is_comment(d.lines[i])) continue;
    const auto p = brtl::upper(d.lines[i]).find(k);
    if (p != std::string::npos) return std::pair{i, d.lines[i].substr(p + k.size())};
  }
  return std::nullopt;
}

// Exactly one word may follow the key, and the whole word must be a decimal integer: "NPHASE 2"
// gives 2, while "NPHASE 2 3" and "NPHASE 2x" are refused with the caller's text.
int single_number(const SeqData& d, std::string_view key, std::size_t first, std::size_t last, const std::string& error,
                  std::string_view file) {
  const auto f = find_key(d, key, first, last);
  if (!f) refuse(error, file);
  const auto w = words(f->second);
  char* end = nullptr;
  if (w.size() != 1) refuse(error, file);
  errno = 0;
  const long v = std::strtol(w[0].c_str(), &end, 10);
  // ERANGE catches what does not fit a long; the two limits catch what fits a 64-bit long but not
  // an int.
  if (*end || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    refuse(error, file);
  return static_cast<int>(v);
}

// A value word: the whole word a finite number, else the file's line is
// refused (0-based `line`).
float to_real(const std::string& s, std::string_view file, std::size_t line) {
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  // An empty word leaves end at its start and trailing characters leave it short of the
  // terminator. A number too large for a float becomes infinite and fails the finite test.
  if (end == s.c_str() || *end != '\0' || !std::isfinite(f))
    throw Refusal{"Error reading data! (" + std::string(file) + ", line " + std::to_string(line + 1) + ")"};
  return f;
}

// Fills d step by step and may throw halfway, so the caller passes a scratch object and takes it
// over after a normal return.
void read_file_into(std::string_view file, SeqData& d) {
  d = SeqData{};
  brtl::units::InputFile in(brtl::sys::to_path(file));
  for (std::string l; in && std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 132) l.resize(132);
    d.lines.push_back(l);
  }
  if (d.lines.empty()) refuse("No lines could be read", file);
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    const auto p = d.lines[i].find_first_not_of(" \t");
    // Seven characters are compared without regard to case, so NEW_REFINEMENT opens a block. Lines
    // before the first such line belong to no block.
    if (p != std::string::npos && brtl::lower(d.lines[i].substr(p, 7)) == "new_ref") starts.push_back(i);
  }
  if (starts.empty()) refuse("No Sequential Blocks were found!", file);
  // A block ends on the line before the next start, the last one on the file's last line: starts 3
  // and 20 in 40 lines give 3..19 and 20..39.
  for (std::size_t b = 0; b < starts.size(); ++b)
    d.blocks.push_back({starts[b], b + 1 < starts.size() ? starts[b + 1] - 1 : d.lines.size() - 1});
  const auto [s0, e0] = d.blocks[0];
  const int numpar = single_number(d, "NUMPAR", s0, e0, "Error reading the number of Parameters!", file);
  single_number(d, "N_PATT", s0, e0, "Error reading the number of Patterns!", file);
  d.nphase = single_number(d, "NPHASE", s0, e0, "Error reading the number of Phases!", file);
  if (numpar < 0 || d.nphase < 0) refuse("Error reading the number of Parameters!", file);
  // Each parameter, and each phase's three quantities, has a line of the
  // block: counts beyond its lines are refused before names are made for them.
  const std::size_t block_lines = e0 - s0 + 1;
  if (3 * static_cast<std::size_t>(d.nphase) > block_lines) refuse("Error reading the Phase Parameters!", file);
  if (static_cast<std::size_t>(numpar) > block_lines) refuse("Error reading the Plot Parameters!", file);
  // Five fixed quantities come first: two named here and three from the first phase lines. The
  // numpar parameters follow from index 5.
  d.names.assign(static_cast<std::size_t>(numpar) + 5, "");
  d.names[0] = "Temperature/File Order";
  d.names[1] = "Global Chi**2";
  const auto chi = find_key(d, "GLOBAL_CHI_2", s0, e0);
  // Names are located from the GLOBAL_CHI_2 line, or from the block's first line if the key is
  // absent. Values are located from the block start instead; the parameter rows of both agree when
  // the key stands five lines below that start.
  const std::size_t dl = chi ? chi->first : s0;
  for (std::size_t k = 1; k <= 3; ++k) {
    const auto w = dl + k <= e0 ? words(d.lines[dl + k]) : std::vector<std::string>{};
    if (w.size() != 4) refuse("Error reading the Phase Parameters!", file);
    // The name ends before the first colon; without one, find gives npos and substr keeps the
    // whole word.
    d.names[1 + k] = w[1].substr(0, w[1].find(':'));
  }
  for (int k = 1; k <= numpar; ++k) {
    const std::size_t li = dl + 3 * static_cast<std::size_t>(d.nphase) + static_cast<std::size_t>(k);
    const auto w = li <= e0 ? words(d.lines[li]) : std::vector<std::string>{};
    if (w.size() != 4) refuse("Error reading the Plot Parameters!", file);
    d.names[4 + static_cast<std::size_t>(k)] = w[1];
  }
  // Every block must reach the last line the quantities are taken from.
  const std::size_t need =
      std::max<std::size_t>(8, 5 + 3 * static_cast<std::size_t>(d.nphase) + static_cast<std::size_t>(numpar));
  // The last quantity row is numpar + 5, and source_line puts it exactly need lines below the
  // block start. With 2 phases and 4 parameters, row 9 lies at 9 + 6 = 15 and need is 5 + 6 + 4 =
  // 15. The minimum of 8 covers row 5. This check is what lets value_of index lines without a
  // bounds test.
  for (std::size_t b = 0; b < d.blocks.size(); ++b)
    if (d.blocks[b].second - d.blocks[b].first < need)
      refuse("Refinement block " + std::to_string(b + 1) + " is shorter than the first block's layout", file);
  const std::size_t n = d.names.size();
  d.sel_x.assign(n, 0);
  // The zeros are copied before row 1 is ticked as the default x quantity; the other way round,
  // that tick would spread to all the columns.
  d.sel_y = d.sel_err = d.sel_marker = d.sel_legend = d.sel_x;
  d.sel_x[0] = 1;
  d.built = true;
}

// The source line of quantity row r (1-based) in a block.
std::size_t source_line(const SeqData& d, std::size_t block_first, int r) {
  if (r == 1) return block_first + 4;
  if (r == 2) return block_first + 5;
  if (r <= 5) return block_first + static_cast<std::size_t>(r) + 3;
  // Rows from 6 on are parameters and lie behind three lines for each phase: with 2 phases, row 6
  // is 12 lines below the block start.
  return block_first + static_cast<std::size_t>(r) + 3 * static_cast<std::size_t>(d.nphase);
}

void value_of(const SeqData& d, std::size_t first, int r, float& v, float& e, std::string_view file) {
  const std::size_t li = source_line(d, first, r);
  std::vector<std::string> w = words(d.lines[li]);
  // Missing words become empty strings, which to_real refuses with the line number, so a short
  // line cannot cause an index out of range.
  w.resize(4);
  e = 0;
  // Row 1 takes its third word unless that is exactly the text "0.0000", when the second word
  // serves instead. Rows 1 and 2 carry no error, so e stays 0 for them.
  if (r == 1) v = to_real(w[2] == "0.0000" ? w[1] : w[2], file, li);
  else if (r == 2) v = to_real(w[1], file, li);
  else v = to_real(w[2], file, li), e = to_real(w[3], file, li);
}

std::vector<int> column(int grid, int col) {
  std::vector<int> v;
  kit::WGridGetCheckBox(grid, col, v);
  return v;
}

void editable_marks(bool on) {
  kit::WGridState(1634, 3, on ? kit::FieldEnabled : kit::FieldReadOnly);
  kit::WGridState(1634, 4, on ? kit::FieldEnabled : kit::FieldReadOnly);
}

// At most one x quantity: a box just ticked (against `before`) unticks the
// others.  `before` becomes the boxes now.
void one_x_quantity(std::vector<int>& before) {
  std::vector<int> now = column(1633, 1);
  for (std::size_t r = 0; r < now.size(); ++r)
    if (now[r] && (r >= before.size() || !before[r])) {
      // Ticks {1,0,0} followed by {1,0,1} become {0,0,1}. Unticking the one box is let through,
      // and an x choice left empty falls back to row 1 when the chart is built.
      std::fill(now.begin(), now.end(), 0);
      now[r] = 1;
      kit::WGridPutCheckBox(1633, 1, now);
      break;
    }
  before = now;
}

// At most 40 y quantities: rows ticked since `before` are kept while there
// is room, the others unticked with the message.
void at_most_40_curves(std::vector<int>& before) {
  std::vector<int> now = column(1634, 1);
  long kept = 0;
  // Old ticks are counted first, so a new tick in a higher row cannot push out a curve chosen
  // earlier. With 40 rows ticked, ticking row 2 clears row 2 again.
  for (std::size_t r = 0; r < now.size(); ++r)
    if (now[r] && r < before.size() && before[r]) ++kept;
  bool refused = false;
  for (std::size_t r = 0; r < now.size(); ++r) {
    if (!now[r] || (r < before.size() && before[r])) continue;
    if (kept < gg_max_curves) {
      ++kept;
    } else {
      kit::WGridPutCellCheckBox(1634, 1, static_cast<int>(r) + 1, 0);
      now[r] = 0;
      refused = true;
    }
  }
  if (refused) BRTL_IO_Messages::Show_Info_Message("Maximum number of curves attained!");
  before = now;
}

}  // namespace

const std::vector<std::string>& seq_quantity_names() { return seq().names; }
int seq_block_count() { return static_cast<int>(seq().blocks.size()); }
// Also clears built, so showing the dialog again is refused until another file has been read.
void release_sequential_data() { seq() = SeqData{}; }

void register_seq_plot_dialog() {
  using C = kit::GridColumn;
  kit::DialogResource d{dialog_seq_plots, "Generic Graphics Plots", 0, 0, {}};
  kit::Field gx = field(1633, K::Grid, "X Axis Plot");
  gx.columns = {C{K::CheckBox, "X", 30}, C{K::String, "Quantity", 260}};
  gx.min_width = 320, gx.min_height = 260;
  kit::Field gy = field(1634, K::Grid, "Y Axis Plot");
  gy.columns = {C{K::CheckBox, "Y", 30}, C{K::String, "Quantity", 260}, C{K::CheckBox, "E", 30},
                C{K::CheckBox, "M", 30}, C{K::CheckBox, "L", 30}};
  gy.min_width = 420, gy.min_height = 260;
  // The three radio buttons share group 1638. Read_Sequential_Results_File takes number 2 of the
  // group as histogram and 3 as polar, so their order here matters.
  d.fields = {field(1638, K::Radio, "PolyLine", 1638), field(1639, K::Radio, "Histogram", 1638),
              field(1640, K::Radio, "Polar", 1638),    field(1635, K::String, "Title:"),
              field(1636, K::String, "X axis:"),       field(1637, K::String, "Y axis:"),
              gx,
              field(1641, K::Label, "E=Error bar;  M= Marker;   L=Legend"),
              gy,
              field(1, K::PushButton, "OK"),           field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

// When read_file is false, file serves only to name the source in error messages; the lines come
// from the last read.
void Read_Sequential_Results_File(std::string_view file, bool read_file, int& status) {
  status = 0;
  GenericGraph& g = generic_graph();
  SeqData& d = seq();
  if (read_file) {
    // Reading into a separate object keeps the previous data and ticks usable if the new file is
    // refused.
    SeqData fresh;
    try {
      read_file_into(file, fresh);
    } catch (const Refusal& r) {
      BRTL_IO_Messages::Show_Error_Message(r.message);
      status = 1;
      return;
    }
    d = std::move(fresh);
    if (brtl::trim(g.title).empty())
      if (const auto t = find_key(d, "NEW_REFINEMENT", d.blocks[0].first, d.blocks[0].second))
        g.title = std::string(brtl::trim(t->second));
  } else if (!d.built) {
    BRTL_IO_Messages::Show_Error_Message("No sequential results have been read");
    status = 1;
    return;
  }
  const int n = static_cast<int>(d.names.size());
  const bool polyl = g.kind.substr(0, 5) == "polyl";
  kit::WDialogLoad(dialog_seq_plots);
  kit::WDialogPutRadioButton(1638);
  if (!brtl::trim(g.title).empty()) kit::WDialogPutString(1635, g.title);
  if (!brtl::trim(g.legend_x).empty()) kit::WDialogPutString(1636, g.legend_x);
  if (!brtl::trim(g.legend_y).empty()) kit::WDialogPutString(1637, g.legend_y);
  for (int grid : {1633, 1634}) {
    kit::WGridRows(grid, std::max(4, n));
    kit::WGridPutString(grid, 2, d.names);
  }
  editable_marks(polyl);
  kit::WGridPutCheckBox(1633, 1, d.sel_x);
  kit::WGridPutCheckBox(1634, 1, d.sel_y);
  kit::WGridPutCheckBox(1634, 5, d.sel_legend);
  if (polyl) {
    kit::WGridPutCheckBox(1634, 4, d.sel_marker);
    kit::WGridPutCheckBox(1634, 3, d.sel_err);
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  kit::WMessageEnable(kit::FieldChanged, true);
  // The boxes as put: what the user ticks is told against them.
  std::vector<int> xs = d.sel_x, ys = d.sel_y;
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WDialogWaitMessage(dialog_seq_plots, itype, msg);
    kit::WDialogSelect(dialog_seq_plots);
    // Cancel and closing the window leave the stored ticks untouched but keep the data just read,
    // so the dialog can be shown again on it.
    if ((itype == kit::CloseRequest && msg.win == dialog_seq_plots) || (itype == kit::PushButton && msg.value1 == 2)) {
      kit::WMessageEnable(kit::FieldChanged, false);
      kit::WDialogUnload(dialog_seq_plots);
      status = 1;
      return;
    }
    if (itype == kit::PushButton && msg.value1 == 1) {
      // The rules hold also for boxes ticked without a change message.
      one_x_quantity(xs);
      at_most_40_curves(ys);
      break;
    }
    // Only a change message that carries the same number in both values is acted on.
    if (itype != kit::FieldChanged || msg.value1 != msg.value2) continue;
    if (msg.value1 == 1633) one_x_quantity(xs);
    else if (msg.value1 == 1634) at_most_40_curves(ys);
    else if (msg.value1 == 1638 || msg.value1 == 1639 || msg.value1 == 1640) {
      editable_marks(msg.value1 == 1638);
    }
  }
  // The chart is built apart and takes the record's place once every value
  // it plots was read: a refused value leaves the chart drawn before.
  GenericGraph c = g;
  int radio = 1;
  kit::WDialogGetRadioButton(1638, radio);
  c.kind = radio == 2 ? "histo" : radio == 3 ? "polar" : "polyl";
  kit::WDialogGetString(1635, c.title);
  kit::WDialogGetString(1636, c.legend_x);
  kit::WDialogGetString(1637, c.legend_y);
  // Brings each grid column to one entry per quantity, because later loops index the ticks by the
  // position in names.
  auto fit = [n](std::vector<int> v) {
    v.resize(static_cast<std::size_t>(n));
    return v;
  };
  d.sel_x = fit(column(1633, 1));
  d.sel_legend = fit(column(1634, 5));
  // For the other kinds the marker and error ticks of the last polyline are kept.
  if (c.kind == "polyl") {
    d.sel_marker = fit(column(1634, 4));
    d.sel_err = fit(column(1634, 3));
  }
  d.sel_y = fit(column(1634, 1));
  // With no y quantity ticked, row 4 is taken so that the chart has a curve.
  if (std::count(d.sel_y.begin(), d.sel_y.end(), 1) == 0 && n >= 4) d.sel_y[3] = 1;
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_seq_plots);

  // The label and flag arrays of the record hold gg_max_curves entries, so this bound also
  // protects the indexing by k below.
  const int curves = static_cast<int>(std::min<long>(std::count(d.sel_y.begin(), d.sel_y.end(), 1), gg_max_curves));
  const auto nb = d.blocks.size();
  int xrow = 1;
  for (int r = 0; r < n; ++r)
    if (d.sel_x[static_cast<std::size_t>(r)]) {
      xrow = r + 1;
      break;
    }
  c.nplots = curves;
  c.max_points = static_cast<int>(nb);
  c.npoints.fill(static_cast<int>(nb));
  c.x.assign(static_cast<std::size_t>(curves), std::vector<float>(nb, 0.0f));
  c.y = c.err = c.x;
  c.show_legend = c.markers = c.error_bars = c.scatter = {};
  try {
    // The x values are read once and copied to each curve; the error that comes with them is
    // dropped.
    std::vector<float> xv(nb);
    for (std::size_t b = 0; b < nb; ++b) {
      float e = 0;
      value_of(d, d.blocks[b].first, xrow, xv[b], e, file);
    }
    int k = 0;
    for (int r = 0; r < n && k < curves; ++r) {
      const auto ru = static_cast<std::size_t>(r);
      if (!d.sel_y[ru]) continue;
      const auto ku = static_cast<std::size_t>(k);
      c.show_legend[ku] = d.sel_legend[ru] == 1;
      c.markers[ku] = d.sel_marker[ru] == 1;
      c.error_bars[ku] = d.sel_err[ru] == 1;
      c.label[ku] = d.names[ru].substr(0, 40);
      c.x[ku] = xv;
      for (std::size_t b = 0; b < nb; ++b) value_of(d, d.blocks[b].first, r + 1, c.y[ku][b], c.err[ku][b], file);
      ++k;
    }
  } catch (const Refusal& r) {
    BRTL_IO_Messages::Show_Error_Message(r.message);
    status = 1;
    return;
  }
  // The chart goes into the record here, after the last step that can refuse a value.
  g = std::move(c);
}

}  // namespace vireo2006
