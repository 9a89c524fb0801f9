#include "BRTL_IO_Formats_structure.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_cif.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_pcr.h"
#include "BRTL_IO_Formats_qbf.h"
#include "BRTL_IO_Formats_shelx.h"
#include "BRTL_String_Utilities_keys.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"

namespace BRTL_IO_Formats {

namespace SU = BRTL_String_Utilities;

namespace {
constexpr std::size_t structure_line_length = 132;
// The longest line of a CIF file taken: a CIF of the newer syntax bounds
// no line, and a text field or a comment may be long; a file without a
// line end for longer is refused.
constexpr std::size_t cif_max_line = std::size_t{16} << 20;

// The lines of a file not held open by the program, read in one pass (a
// CIF file can hold hundreds of thousands of lines); no line is cut, and
// each is padded with blanks to the length of the longest or to the list's
// line length, whichever is shorter (one very long line must not make every
// line as long); the line end and a carriage return before it are dropped.
// False when the file cannot be opened.
bool read_whole_lines(const std::string& name, std::vector<std::string>& lines) {
  brtl::units::InputFile in(brtl::units::native_path(name), std::ios::binary, cif_max_line);
  if (!in) return false;
  std::string l;
  std::size_t len = 1;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    len = std::max(len, l.size());
    lines.push_back(l);
  }
  if (!in.fault().empty()) {
    lines.clear();
    brtl::set_error(err_form, err_form_mess, in.fault());
    return true;
  }
  const std::size_t pad_to = std::min(len, file_line_length);
  for (auto& x : lines)
    if (x.size() < pad_to) x.resize(pad_to, ' ');
  return true;
}
}

namespace detail {

bool structure_lines(std::string_view filename, bool cif, FILE_LIST_TYPE* file_list, std::vector<std::string>& lines) {
  lines.clear();
  // CIF lines are held whole (as read, up to the list's length); the other
  // kinds at 132 characters.
  const std::size_t line_length = cif ? file_line_length : structure_line_length;
  // A list whose count promises more lines than it holds is taken as empty.
  if (file_list && file_list->nlines > 0 && file_list->line.size() >= static_cast<std::size_t>(file_list->nlines)) {
    lines.reserve(static_cast<std::size_t>(file_list->nlines));
    for (int i = 0; i < file_list->nlines; ++i)
      lines.push_back(brtl::pad(file_list->line[static_cast<std::size_t>(i)], line_length));
  } else if (line_length == file_line_length && !file_list &&
             brtl::units::unit_of(std::string(brtl::trim_right(filename))) <= 0 &&
             read_whole_lines(std::string(brtl::trim_right(filename)), lines)) {
    if (err_form) return false;
    if (lines.empty()) {
      brtl::set_error(err_form, err_form_mess, "The file " + std::string(brtl::trim_right(filename)) + " contains nothing");
      return false;
    }
  } else {
    const std::string name(brtl::trim_right(filename));
    int n = 0;
    SU::init_err_string();
    SU::number_lines(name, n);
    if (Text_Refused()) return false;
    if (n <= 0) {
      brtl::set_error(err_form, err_form_mess, "The file " + name + " contains nothing");
      return false;
    }
    // Read at the list's length, so that a list handed back keeps whole lines.
    std::vector<std::string> full(static_cast<std::size_t>(n), std::string(file_line_length, ' '));
    SU::reading_lines(name, n, full);
    if (Text_Refused()) return false;
    if (file_list) {
      lines.reserve(full.size());
      for (const auto& l : full) lines.push_back(l.substr(0, line_length));
      file_list->nlines = n;
      file_list->line = std::move(full);
    } else if (line_length == file_line_length) {
      lines = std::move(full);
    } else {
      lines.reserve(full.size());
      for (const auto& l : full) lines.push_back(l.substr(0, line_length));
    }
  }

  return true;
}

}  // namespace detail

void Read_Structure_File(std::string_view filename, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                         BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                         std::optional<std::string_view> mode, std::optional<int> phase, JOB_INFO_TYPE* job,
                         FILE_LIST_TYPE* file_list, std::optional<std::string_view> frame) {
  if (job) *job = JOB_INFO_TYPE{};
  spg = BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE{};
  init_err_form();
  // The readers name the file in their refusals.
  const detail::ReadingFile reading(brtl::trim_right(filename));
  if (!file_list && Input_Refused(brtl::trim_right(filename))) return;
  // The structure is data of the run's outputs (read here, or by the caller
  // into the list): none replaces it, also at a program's window.
  brtl::units::data_input(brtl::trim_right(filename));

  const std::string kind = brtl::lower(brtl::pad(mode.value_or(""), 3));
  // The CIF reader fills the list's storage again (a large file read anew
  // into the same list needs no fresh memory); the others start afresh.
  if (kind == "cif") {
    atoms.Atoms.clear();
    atoms.Atom_Count = 0;
  } else {
    atoms = BRTL_Atom_TypeDef::ATOM_LIST_TYPE{};
  }
  // A CIF file named by the caller and not held open is read whole and its
  // lines are views of that text.
  if (kind == "cif" && !file_list) {
    const std::string name(brtl::trim_right(filename));
    if (brtl::units::unit_of(name) <= 0) {
      std::string fault;
      const std::optional<std::string> text = brtl::units::read_text_file(name, cif_max_line, &fault);
      if (!fault.empty()) {
        brtl::set_error(err_form, err_form_mess, fault);
        return;
      }
      if (text) {
        const std::vector<std::string_view> views = brtl::text_line_views(*text);
        if (views.empty()) {
          brtl::set_error(err_form, err_form_mess, "The file " + name + " contains nothing");
          return;
        }
        detail::read_cif_structure(views, static_cast<int>(views.size()), cell, spg, atoms, frame, phase);
        return;
      }
    }
  }
  std::vector<std::string> lines;
  if (!detail::structure_lines(filename, kind == "cif", file_list, lines)) return;

  const int n = static_cast<int>(lines.size());
  if (kind == "cif") {
    Read_CIF_Structure(lines, n, cell, spg, atoms, frame, phase);
    return;
  }
  if (kind == "pcr") {
    Read_PCR_Structure(lines, n, cell, spg, atoms, frame, phase);
    return;
  }
  if (kind == "shx") {
    Read_SHX_Structure(lines, n, cell, spg, atoms, frame);
    return;
  }
  Read_QBF_Structure(lines, static_cast<int>(lines.size()), cell, spg, atoms, frame, phase, job);
}

}  // namespace BRTL_IO_Formats
