// Standardisation listings, crystal-face files and charge-flipping inputs.
#include <cmath>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using namespace diffrac;
namespace sym = BRTL_Crystallographic_Symmetry;

// ---------------------------------------------------------------------------
// The listing of the standardisation program: space group, cell and atoms.

void READ_TIDY_OUT_INPUT_FILE(std::string_view file_name) {
  if (DEBUG_mode) WRITE_DEBUG_LINE("read_TIDY_out_input_file");
  const std::string name(brtl::trim(file_name));
  std::vector<std::string> lines;
  if (!read_lines(name, lines)) return;
  // A number that cannot be read gives the job back as it was.
  KeptState kept;
  // These are registered before start_atom_list and the loop below change anything, so restore()
  // gives back the values held on entry. A quantity newly written by this reader has to be added
  // here, or a refused listing would leave it changed.
  kept.keep(SPACE_GROUP_SYMBOL).keep(CURRENT_SPACE_GROUP).keep(MAIN_TITLE).keep(SPGR_KNOWN).keep(Z_UNIT);
  kept.keep(Z_KNOWN).keep(CELL_PARAM).keep(CELL_KNOWN).keep(Z_UNIT_REAL).keep(CELL_CRYSTAL_SYSTEM).keep(CRYSTAL_SYSTEM);
  keep_atom_list(kept);
  // A value refused by its check (which reported it) gives the job back too.
  auto refuse = [&]() { kept.restore(); };
  auto fail = [&](int line_no, std::string_view key) {
    bad_number(name, line_no, key);
    kept.restore();
  };
  // The listing's atoms replace those held, with none of their values (it
  // gives no atom types).
  start_atom_list();
  // Tells that this listing gave a cell. CELL_KNOWN cannot serve for that, as it may already be
  // true from the job.
  bool cell_read = false;
  int line_no = 0;
  for (const std::string& raw : lines) {
    ++line_no;
    // Keywords are matched in capitals whatever the case of the listing, and the space group
    // symbol cut out below is in capitals too.
    const std::string line = brtl::upper(brtl::adjustl(raw));
    const std::string t(brtl::trim_right(line));
    // The whole line has to equal the word, trailing blanks aside. Nothing after it is read, so
    // later ATOM lines do not add to the list.
    if (t == "TRANS" || t == "OTHER" || t == "END OF STIDY") break;
    std::size_t close = line.find(')');
    std::size_t dash = close == std::string::npos ? std::string::npos : line.find('-', close);
    // The symbol lies between the first ')' and the first '-' after it, with at least one
    // character between them. In "(62) PNMA - A" the bracket is at 3 and the dash at 10, so six
    // characters from 4 are cut and PNMA is left.
    if (!line.empty() && line[0] == '(' && close != std::string::npos && dash != std::string::npos && dash >= close + 2) {
      std::string symbol = brtl::adjustl(line.substr(close + 1, dash - close - 1));
      SPACE_GROUP_SYMBOL = symbol;
      sym::Set_SpaceGroup(SPACE_GROUP_SYMBOL.tstr(), CURRENT_SPACE_GROUP);
      MAIN_TITLE = " TIDY output in " + SPACE_GROUP_SYMBOL.tstr();
      SPGR_KNOWN = true;
      note_group_given();
      Z_UNIT = CURRENT_SPACE_GROUP.Multiplicity;
      // The real copy is set together with the integer one, so that the two agree.
      Z_UNIT_REAL = static_cast<float>(Z_UNIT);
      Z_KNOWN = true;
      continue;
    }
    // How many numbers are read, and where they go, depends on the crystal system of
    // CURRENT_SPACE_GROUP. The space group line therefore has to come before this one; otherwise
    // the group already held decides.
    if (begins(line, "CELL")) {
      // All three angles start at 90, so the branches below set just those that differ.
      CELL_PARAM.angle = {90.0f, 90.0f, 90.0f};
      const std::string sys = CURRENT_SPACE_GROUP.Crystal_System.tstr();
      std::array<float, 6> v{};
      int n = 0;
      if (sys == "Triclinic") n = 6;
      else if (sys == "Monoclinic") n = 4;
      else if (sys == "Orthorhombic") n = 3;
      else if (sys == "Tetragonal" || sys == "Hexagonal" || sys == "Trigonal") n = 2;
      else if (sys == "Rhombohedral") n = 2;
      else if (sys == "Cubic") n = 1;
      // A line with fewer than n numbers does not give read_ok, so it ends the reading and the job
      // is given back.
      if (n > 0 && brtl::fmt::read_list(from_col(line, 5), {std::span<float>(v.data(), static_cast<std::size_t>(n))}) !=
                       brtl::fmt::read_ok)
        return fail(line_no, "CELL");
      // The line gives the free parameters of its system, and no more.
      if (n > 0) tell_extra_numbers(name, line_no, "CELL", from_col(line, 5), n);
      auto& p = CELL_PARAM.param;
      auto& a = CELL_PARAM.angle;
      if (sys == "Triclinic") {
        p = {v[0], v[1], v[2]};
        a = {v[3], v[4], v[5]};
      } else if (sys == "Monoclinic") {
        p = {v[0], v[1], v[2]};
        // The fourth number is the angle beta: 10.1 5.2 7.3 98.5 gives the angles 90, 98.5, 90.
        a[1] = v[3];
      } else if (sys == "Orthorhombic") {
        p = {v[0], v[1], v[2]};
      } else if (sys == "Tetragonal") {
        // Two numbers make three lengths: 5.0 12.0 becomes 5.0, 5.0, 12.0.
        p = {v[0], v[0], v[1]};
      } else if (sys == "Rhombohedral") {
        // Here the second number is an angle, not a length: 5.4 55.3 gives three edges of 5.4 and
        // three angles of 55.3.
        p = {v[0], v[0], v[0]};
        a = {v[1], v[1], v[1]};
      } else if (sys == "Hexagonal" || sys == "Trigonal") {
        // Trigonal groups are listed on hexagonal axes.
        p = {v[0], v[0], v[1]};
        a[2] = 120.0f;
      } else if (sys == "Cubic") {
        p = {v[0], v[0], v[0]};
      }
      // The new cell already stands in CELL_PARAM when it is checked, so a refusal has to restore
      // the old one and not merely return.
      if (!cell_ok(name, line_no, "CELL", job_cell())) return refuse();
      GET_CRYSTAL_SYSTEM(job_cell());
      CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
      CELL_KNOWN = true;
      cell_read = true;
      continue;
    }
    if (begins(line, "ATOM")) {
      std::string text = brtl::adjustl(from_col(line, 5));
      std::size_t open = text.find('('), shut = text.find(')');
      if (open == std::string::npos || shut == std::string::npos || open == shut || shut < open ||
          ATOM_COUNT >= MAX_ATOMS) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + name + ", line " + std::to_string(line_no) +
                   ": an ATOM line without its site multiplicity is skipped !!");
        WRITE_INFO("");
        continue;
      }
      // Atoms are numbered from 1, so the new one takes slot ATOM_COUNT + 1; the test above has
      // made sure that this does not pass MAX_ATOMS.
      const int n = ATOM_COUNT + 1;
      const auto k = static_cast<std::size_t>(n);
      brtl::FString<64> label;  // wider than a label, so that a longer one is seen
      int mult = 0;
      if (brtl::fmt::read_list(text, {label}) != brtl::fmt::read_ok ||
          brtl::fmt::read_list(text.substr(open + 1, shut - open - 1), {mult}) != brtl::fmt::read_ok)
        return fail(line_no, "ATOM");
      if (const std::string too_long = label_too_long(label.view()); !too_long.empty()) {
        bad_value(name, line_no, "ATOM", "its label " + too_long);
        return refuse();
      }
      std::string trimmed(brtl::trim_right(text));
      // The coordinates are what lies between the ')' and the last four characters. In "O1 (8) 0.1
      // 0.2 0.3 ABCD" the bracket is at 5 and the length 23, so 13 characters from 6 are taken and
      // ABCD is left out. The length test comes first because the subtraction is unsigned and
      // would wrap round on a shorter line.
      std::string coord = trimmed.size() >= shut + 1 + 4 ? trimmed.substr(shut + 1, trimmed.size() - 4 - shut - 1)
                                                          : std::string();
      const brtl::Vec3f before = ATOM_COORD[k];
      // GET_ATOM_COORD is handed the text but no atom number, so the count is raised before the
      // call; its result is then looked for in slot k.
      ATOM_COUNT = n;
      if (!GET_ATOM_COORD(coord)) {
        ATOM_COORD[k] = before;
        return fail(line_no, "ATOM");
      }
      // A site multiplicity lies between 1 and the general multiplicity of
      // the group (at most 192); fractional coordinates are bounded.
      const int general = CURRENT_SPACE_GROUP.Multiplicity;
      bool coords_ok = true;
      // The comparison is written as "within the bound" because it is false for a NaN, which is
      // thereby refused as well.
      for (float x : ATOM_COORD[k]) coords_ok = coords_ok && std::fabs(x) <= max_fractional_coordinate;
      if (!in_range(name, line_no, "ATOM", mult, 1, general > 0 ? general : 192)) return refuse();
      if (!coords_ok) {
        bad_value(name, line_no, "ATOM", "a coordinate is out of range or not finite");
        return refuse();
      }
      ATOM_LABEL[k] = label.view();
      ATOM_MULT[k] = mult;
      // The occupancy of the site as written (multiplicity over the general
      // one); the site itself is fully occupied.
      ATOM_OCC[k] = general > 0 ? static_cast<float>(mult) / static_cast<float>(general) : 0.0f;
      // A site of multiplicity 4 in a group of general multiplicity 8 has ATOM_OCC 0.5 and
      // ATOM_OCC_PERC 1.
      ATOM_OCC_PERC[k] = 1.0f;
    }
  }
  // This waits until the whole listing is accepted: each refusal returns from inside the loop, so
  // nothing is built from a cell that is then taken back.
  if (cell_read) {
    cell_without_deviations();
    CREATE_CELL_OBJECT();
  }
}

// ---------------------------------------------------------------------------
// Crystal faces.

void READ_FACES_FILE(std::string_view file_name) {
  const std::string name(brtl::trim(file_name));
  std::vector<std::string> lines;
  if (!read_lines(name, lines)) return;
  // A cell or a face refused by its check gives the job back as it was.
  KeptState kept;
  kept.keep(FACE_COUNT).keep(FACE_HKL).keep(FACE_DIST).keep(FACE_LINE).keep(CELL_PARAM).keep(CELL_KNOWN);
  kept.keep(CELL_CRYSTAL_SYSTEM).keep(CRYSTAL_SYSTEM);
  // The faces of the file replace those held. The count is cleared after the file has been read
  // and the old count kept, so an unreadable file leaves the faces alone.
  FACE_COUNT = 0;
  bool refused = false;
  int line_no = 0;
  for (const std::string& raw : lines) {
    ++line_no;
    const std::string line = brtl::adjustl(raw);
    if (begins(line, "#")) continue;
    // Unlike in the listing reader, the line is not put in capitals: CELL and FACE have to be
    // written so.
    const std::string_view word = std::string_view(line).substr(0, 4);
    // A number with a word glued to it: the line was passed over (the face
    // lost, the cell held kept) without a word.
    if ((word == "CELL" || word == "FACE") && !brtl::bounds::glued_word(from_col(line, 5), word == "CELL" ? 6 : 4).empty()) {
      bad_number(name, line_no, word);
      return kept.restore();
    }
    if (word == "CELL") {
      std::array<float, 6> v{};
      int got = 0;
      // A CELL line without six readable numbers is passed over and the cell held stays; one that
      // reads but fails cell_ok gives the whole job back.
      if (brtl::fmt::read_list(from_col(line, 5), {std::span<float>(v)}, &got) == brtl::fmt::read_ok && got == 6) {
        if (!cell_ok(name, line_no, "CELL", v)) return kept.restore();
        CELL_PARAM.param = {v[0], v[1], v[2]};
        CELL_PARAM.angle = {v[3], v[4], v[5]};
        CELL_KNOWN = true;
        GET_CRYSTAL_SYSTEM(v);
        CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
      }
    } else if (word == "FACE") {
      if (FACE_COUNT == 0) WRITE_INFO("");
      WRITE_INFO("     " + std::string(brtl::trim_right(line)));
      std::array<int, 3> hkl{};
      float d = 0.0f;
      int got = 0;
      // The span counts for three values and d for one, hence 4. A shorter line has been echoed
      // but is not stored.
      if (brtl::fmt::read_list(from_col(line, 5), {std::span<int>(hkl), d}, &got) != brtl::fmt::read_ok || got != 4)
        continue;
      const brtl::Vec3f h{static_cast<float>(hkl[0]), static_cast<float>(hkl[1]), static_cast<float>(hkl[2])};
      if (!face_ok(name, line_no, "FACE", h, d)) return kept.restore();
      // The limit is tested after face_ok, so a bad face beyond the limit still gives the job
      // back. The flag passed along lasts for the whole file, so that the surplus is reported once
      // and not for each face.
      if (FACE_COUNT >= MAX_FACES) {
        refuse_once(refused, name, "more than 100 faces; the further faces are not kept");
        continue;
      }
      const auto n = static_cast<std::size_t>(++FACE_COUNT);
      FACE_HKL[n] = h;
      FACE_DIST[n] = d;
      // The text as written is stored beside the numbers, under the same index.
      FACE_LINE[n] = from_col(line, 5);
    }
  }
}

// ---------------------------------------------------------------------------
// The input file of the charge-flipping program: cell, wavelength and the
// symmetry from which the space group is deduced.

namespace {

// A centring component: the axis alone for 0, else axis + "+" + value.
std::string centring_component(char axis, std::string_view word) {
  std::string w(brtl::trim(word));
  // With axis x, "1/2" gives "x+1/2" and "0" gives "x".
  return w == "0" ? std::string(1, axis) : std::string(1, axis) + "+" + w;
}

// A centring translation component as its fraction (0, 1/3, 1/2, 2/3);
// blank when the value is none of them.
std::string translation_fraction(float t) {
  // Whole cells are taken off first, so a negative value finds its equivalent: -1/3 becomes 0.667,
  // which is four sixths, "2/3".
  float x = t - std::floor(t);
  // The remainder brings a value just below 1 back to 0: 0.999 rounds to six sixths and gives "0".
  int sixths = static_cast<int>(std::lround(x * 6.0f)) % 6;
  // The tolerance is in sixths: 0.333 gives 1.998 and passes as 1/3, while 0.33 gives 1.98 and is
  // refused. A quarter falls at 1.5 and is refused here too.
  if (std::fabs(x * 6.0f - std::lround(x * 6.0f)) > 0.01f) return std::string();
  switch (sixths) {
    case 0: return "0";
    case 2: return "1/3";
    case 3: return "1/2";
    case 4: return "2/3";
    default: return std::string();
  }
}

}  // namespace

// The loop stores cell and wavelength as it meets them but merely collects the symmetry, as one
// list of generators in gen. The space group is worked out from that list after the last line, so
// the blocks may come in any order.
void READ_SPF_INPUT_FILE(std::string_view file_name) {
  const std::string name(brtl::trim(file_name));
  std::vector<std::string> lines;
  if (!read_lines(name, lines)) return;
  std::vector<std::string> gen, symm_texts, centre_texts;
  // A number that cannot be read gives the job back as it was.
  KeptState kept;
  // CURRENT_SPACE_GROUP is not among these: it is set after the loop, when no refusal can follow.
  // A refusal added after that call would need it kept.
  kept.keep(CELL_PARAM).keep(CELL_KNOWN).keep(CELL_CRYSTAL_SYSTEM).keep(CRYSTAL_SYSTEM).keep(WAVELENGTH).keep(WAVE_KNOWN);
  auto fail = [&](int line_no, std::string_view key) {
    bad_number(name, line_no, key);
    kept.restore();
  };
  std::size_t i = 0;
  // Collects the lines after the keyword up to the end word, each with its line number counted
  // from 1. It moves the index of the main loop, which is left on the end word and then steps past
  // it. Without an end word the block runs to the end of the file.
  auto block = [&](std::string_view end_word) {
    std::vector<std::pair<int, std::string>> out;
    while (++i < lines.size()) {
      if (begins(lines[i], end_word)) break;
      out.emplace_back(static_cast<int>(i) + 1, lines[i]);
    }
    return out;
  };
  for (; i < lines.size(); ++i) {
    const std::string line = brtl::adjustl(lines[i]);
    const int line_no = static_cast<int>(i) + 1;
    if (begins(line, "#") || COUNT_WORDS(line) == 0) continue;
    brtl::FString<16> w;
    brtl::fmt::read_list(line, {w});
    // Only the keyword is put in capitals, so it may be written in either case while the rest of
    // the line stays as it is.
    const std::string key = brtl::upper(brtl::trim(w.view()));
    if (key == "CELL") {
      std::array<float, 6> v{};
      if (brtl::fmt::read_list(from_col(line, 5), {std::span<float>(v)}) != brtl::fmt::read_ok) {
        return fail(line_no, "CELL");
      }
      if (!cell_ok(name, line_no, "CELL", v)) return kept.restore();
      tell_extra_numbers(name, line_no, "CELL", from_col(line, 5), 6);
      CELL_PARAM.param = {v[0], v[1], v[2]};
      CELL_PARAM.angle = {v[3], v[4], v[5]};
      CELL_KNOWN = true;
      GET_CRYSTAL_SYSTEM(v);
      CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
      VOLUME_CALCULATION("out");
    } else if (key == "LAMBDA") {
      float v = 0.0f;
      if (brtl::fmt::read_list(from_col(line, 8), {v}) != brtl::fmt::read_ok) {
        return fail(line_no, "LAMBDA");
      }
      // "lambda 0.00000" is what the input writer puts for a job without a
      // wavelength: the file gives none, and the job keeps its own.
      if (v == 0.0f) continue;
      if (!wavelength_ok(name, line_no, "LAMBDA", v)) return kept.restore();
      tell_extra_numbers(name, line_no, "LAMBDA", from_col(line, 8), 1);
      WAVELENGTH = v;
      WAVE_KNOWN = true;
      WRITE_INFO(brtl::fmt::format_line("(5X,A,F10.5,A)", {">> Wavelength : ", WAVELENGTH, " A"}));
    } else if (key == "SYMMETRY") {
      for (const auto& [no, raw] : block("endsymmetry")) {
        std::string t = brtl::adjustl(raw);
        // A slash ends a list-directed read, so it is hidden as '_' while the line is split and
        // put back in each component. "1/2+x -y z" is split as "1_2+x", "-y", "z" and stored as
        // "1/2+x, -y, z".
        for (char& c : t)
          if (c == '/') c = '_';
        std::array<brtl::FString<8>, 3> x;
        int got = 0;
        brtl::fmt::read_list(t, {x[0], x[1], x[2]}, &got);
        // An operator needs its three components; with fewer the job is given back.
        if (got != 3) {
          return fail(no, "SYMMETRY");
        }
        std::string op;
        for (int c = 0; c < 3; ++c) {
          std::string comp(brtl::trim(x[static_cast<std::size_t>(c)].view()));
          for (char& ch : comp)
            if (ch == '_') ch = '/';
          op += (c ? ", " : "") + comp;
        }
        // The line as written is kept for the printed list, while the rebuilt operator goes to the
        // generators.
        symm_texts.emplace_back(brtl::trim(raw));
        gen.push_back(op);
      }
      WRITE_INFO("");
      WRITE_INFO("     >> Symmetry operators list:");
      for (const auto& t : symm_texts) WRITE_INFO("        " + t);
      WRITE_INFO("");
    } else if (key == "CENTERS") {
      for (const auto& [no, raw] : block("endcenters")) {
        std::string t = brtl::adjustl(raw);
        std::array<std::string, 3> words;
        std::string rest = t;
        for (auto& x : words) x = next_word(rest, 8);
        std::array<float, 3> v{};
        bool read = true;
        for (int c = 0; c < 3; ++c)
          if (!read_fraction_or_number(words[static_cast<std::size_t>(c)], v[static_cast<std::size_t>(c)])) read = false;
        if (!read) {
          return fail(no, "CENTERS");
        }
        if (v[0] + v[1] + v[2] < 0.0001f) continue;  // the null translation
        // A decimal translation is written as the fraction it stands for.
        std::array<std::string, 3> comp;
        bool centring = true;
        for (int c = 0; c < 3; ++c) {
          const auto cc = static_cast<std::size_t>(c);
          // For 0.5 0.5 0 the generator becomes "x+1/2,y+1/2,z". A blank fraction would leave a
          // component such as "x+", but centring is then false and the generator is not stored.
          std::string f = translation_fraction(v[cc]);
          if (f.empty()) centring = false;
          comp[cc] = centring_component(static_cast<char>('x' + c), f);
        }
        // A translation that reads well but is no centring is reported and left out, and the
        // reading goes on; one that cannot be read has given the job back above.
        if (!centring) {
          WRITE_INFO("");
          WRITE_INFO("  !! " + name + ", line " + std::to_string(no) + ": " + std::string(brtl::trim(raw)) +
                     " is not a centring translation !!");
          WRITE_INFO("");
          continue;
        }
        centre_texts.emplace_back(brtl::trim(raw));
        gen.push_back(comp[0] + "," + comp[1] + "," + comp[2]);
      }
      if (!centre_texts.empty()) {
        WRITE_INFO("     >> Lattice translations:");
        for (const auto& t : centre_texts) WRITE_INFO("        " + t);
        WRITE_INFO("");
      }
    }
  }
  sym::Set_SpaceGroup("", CURRENT_SPACE_GROUP, std::span<const std::string>(gen), static_cast<int>(gen.size()), "gen");
  WRITE_INFO("");
  // The list is tested besides the group number, so that a file without operators or translations
  // is not said to have had its group deduced from them.
  if (CURRENT_SPACE_GROUP.Number != 0 && !gen.empty())
    WRITE_INFO("     >> Space group deduced from symmetry operators list and lattice translations: " +
               CURRENT_SPACE_GROUP.HM_Symbol.tstr());
  else
    WRITE_INFO("     >> Space group can not be deduced from symmetry operators list !!");
}

}  // namespace tessor
