#include "dialogs/pdf_job.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Formats_write.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;
namespace CM = BRTL_Crystal_Metrics;
namespace CS = BRTL_Crystallographic_Symmetry;
namespace AT = BRTL_Atom_TypeDef;

struct Structure {
  CM::CRYSTAL_CELL_TYPE cell;
  CS::SPACE_GROUP_TYPE spg;
  AT::ATOM_LIST_TYPE atoms;
};

struct JobState {
  std::string cell_text, spg_text, atoms_text;
  float rmin = 0.5f, rmax = 20.0f, rstep = 0.01f;
  float qmax = 30.0f, qbroad = 0.02f, qdamp = 0.012f;
  float delta1 = 0.1f, delta2 = 0.2f;
  std::string output = "PDF_QBF_File.qbf";
  int radiation = 1;
  std::string import_file;
  Structure structure;
  // The panel texts as they were put from the structure (none put: empty),
  // and how many of its atoms the atoms panel shows.
  std::string put_cell, put_spg, put_atoms;
  int atoms_shown = 0, atoms_held = 0;
  // Why the atoms panel was last not read ("" when it was, or for a reason
  // of the library's).
  std::string panel_fault;
};

// The panel bound of the atoms panel's text.
constexpr std::size_t atoms_panel_bound = 8000;

// A panel text as the user sees it: without carriage returns and blanks
// or line ends at its end (the widget may give its lines back either way).
std::string seen_text(std::string_view t) {
  std::string v;
  for (char c : t)
    if (c != '\r') v += c;
  while (!v.empty() && (v.back() == ' ' || v.back() == '\n')) v.pop_back();
  return v;
}

JobState& state() {
  static JobState s;
  return s;
}

struct RealField {
  int id;
  float JobState::*value;
};
constexpr RealField real_fields[] = {{1689, &JobState::rmin},   {1691, &JobState::rmax},   {1693, &JobState::rstep},
                                     {1695, &JobState::qmax},   {1697, &JobState::qdamp},  {1699, &JobState::qbroad},
                                     {1703, &JobState::delta1}, {1705, &JobState::delta2}};

struct Import {
  int button;
  const char* title;
  const char* filter;
  const char* mode;
  const char* zero_atoms;
};
constexpr Import imports[] = {
    {1452, "Import a CIF to a QBF file", "Select a CIF file (*.cif)|*.cif|", "CIF",
     "The number of atoms is zero!, Check the CIF file "},
    {1681, "Import a QBF file", "Select a QBF file (*.qbf)|*.qbf|", "QBF",
     "The number of atoms is zero!, Check the CIF file "},
    {1685, "Import a PCR file", "Select a PCR file (*.pcr)|*.pcr|", "PCR",
     "The number of atoms is zero!, Check the PCR file "},
    {1686, "Import a SHELX file", "Select a SHELX file (*.res,*.inp)|*.res;*.inp|", "SHX",
     "The number of atoms is zero!, Check the SHELX file "}};

// A value of the job's keyword lines, which the refinement reads in free
// format: f9.4 where 4 decimals give it back, else with the decimals it
// needs (a DAMP of 0.03456 was written 0.0346, another value).
std::string f94(float v) { return brtl::fmt::free_field_kept(v, 9, 4); }
std::string f95(float v) { return brtl::fmt::edit_f(v, 9, 5); }
// A value of an atom line of the panel: a blank, then the value in F9.5,
// or whole where that field cannot hold it (a B of 1000): a value that
// fills its field (111.00000) is not glued to the one before it.
std::string panel_value(float v) { return " " + brtl::fmt::whole_field(v, 9, 5); }

bool library_error() {
  return BRTL_IO_Formats::err_form || CS::err_symm || CM::err_crys || AT::err_atom;
}

void clear_library_errors() {
  BRTL_IO_Formats::init_err_form();
  CS::err_symm = CM::err_crys = AT::err_atom = false;
  CS::err_symm_mess = CM::err_crys_mess = AT::err_atom_mess = "";
}

void import_structure(const Import& im, bool& imported) {
  JobState& s = state();
  std::string file;
  const bool chosen = kit::WSelectFile(im.filter, kit::DirChange | kit::AppendExt | kit::MustExist, file, im.title);
  imported = true;  // the title names the import even when it was cancelled
  if (!chosen) return;
  s.import_file = file;
  Structure read;
  clear_library_errors();
  BRTL_IO_Formats::Read_Structure_File(file, read.cell, read.spg, read.atoms, im.mode);
  if (!BRTL_IO_Formats::err_form && read.atoms.Atom_Count >= 1) {
    s.structure = std::move(read);
    Put_Structure_Panels(s.cell_text, s.spg_text, s.atoms_text);
    // What the reader read through is told (a file that may be cut short,
    // its last atoms lost); the structure read is kept.
    for (const std::string& notice : BRTL_IO_Formats::form_notices)
      BRTL_IO_Messages::Show_Warning_Message(notice.find(file) == std::string::npos ? notice + " (file " + file + ")"
                                                                                    : notice);
    return;
  }
  const std::string text(BRTL_IO_Formats::err_form_mess.trimmed());
  BRTL_IO_Messages::Show_Error_Message(text.empty() ? std::string(im.zero_atoms) + file : text);
}

// The box of a job that could not be written: the file and the reason.
std::string cannot_write_job(const std::string& name) {
  const std::string why = brtl::units::write_failure_reason(name);
  return "Cannot write the QBF file " + name + (why.empty() ? std::string() : ": " + why);
}

bool write_job(const std::string& name, bool imported) {
  const JobState& s = state();
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  if (lun <= 0 || brtl::units::open(lun, name, {.status = brtl::units::Status::Replace,
                                                .action = brtl::units::Action::Write}) != brtl::units::io_ok) {
    BRTL_IO_Messages::Show_Error_Message(cannot_write_job(name));
    return false;
  }
  using brtl::units::write_line;
  write_line(lun, "PATTERN_1   1.00");
  // The name of the file imported is free text.
  if (imported)
    brtl::units::write_line_with_text(lun, "Title   QBF-file imported from file:", brtl::trim(s.import_file));
  else
    write_line(lun, "Title   QBF-file created by Vireo-2006:");
  write_line(lun, "!           Rmin    Rstep     Rmax ");
  write_line(lun, "PDF_RANGE " + f94(s.rmin) + f94(s.rstep) + f94(s.rmax));
  write_line(lun, "QMAX  " + f94(s.qmax));
  write_line(lun, "DAMP  " + f94(s.qdamp));
  write_line(lun, "BROAD " + f94(s.qbroad));
  write_line(lun, std::string("JOBTYPE ") + (s.radiation == 2 ? "X-rays" : "Neutrons"));
  write_line(lun, "PHASE_01   1.00");
  BRTL_IO_Formats::Write_QBF(lun, s.structure.cell, s.structure.spg, s.structure.atoms);
  const int rc = write_line(lun, "DELTAS" + f94(s.delta1) + f94(s.delta2));
  const bool ok = brtl::units::close(lun) == brtl::units::io_ok && rc == brtl::units::io_ok;
  if (!ok) BRTL_IO_Messages::Show_Error_Message(cannot_write_job(name));
  return ok;
}

void put_fields() {
  const JobState& s = state();
  for (const auto& f : real_fields) kit::WDialogPutReal(f.id, s.*f.value, "(f10.4)");
  kit::WDialogPutString(1707, s.output);
  kit::WDialogPutRadioButton(s.radiation == 2 ? 1701 : 1700);
}

}  // namespace

void reset_pdf_job() { state() = JobState{}; }

void register_pdf_job_dialog() {
  kit::DialogResource d{dialog_pdf_job, "Preparation of a QBF file appropriate for Parvel", 0, 0, {}};
  kit::Field atoms = field(1687, K::Text,
                           "Atoms window.        Enter atom strings as:     Label     Species       x/a     y/b     "
                           "z/c     Biso    Occ");
  atoms.editable = true;
  atoms.min_width = 640;
  atoms.min_height = 200;
  d.fields = {field(1452, K::PushButton, "Import Cif"),
              field(1681, K::PushButton, "Import QBF"),
              field(1685, K::PushButton, "Import PCR"),
              field(1686, K::PushButton, "Import SHELX"),
              field(1709, K::String, "Cell parameters    a    b    c    alpha    beta    gamma"),
              field(1373, K::String, "Space Group:"),
              field(1700, K::Radio, "Neutrons", 1700),
              field(1701, K::Radio, "X-rays", 1700),
              field(1708, K::PushButton, "Run Parvel"),
              atoms,
              field(1689, K::Real, "Rmin"),
              field(1691, K::Real, "Rmax"),
              field(1693, K::Real, "step"),
              field(1695, K::Real, "Qmax"),
              field(1697, K::Real, "Qdamp"),
              field(1699, K::Real, "Qbroad"),
              field(1703, K::Real, "Linear correlation sharpening coefficient"),
              field(1705, K::Real, "Quadratic correlation sharpening coefficient"),
              field(1707, K::String, "Name of the output QBF file"),
              field(1706, K::PushButton, "Save QBF"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(d);
}

void Split_Panel_Lines(std::string_view text, std::vector<std::string>& lines, int& count, int max_lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < text.size() && static_cast<int>(lines.size()) < max_lines) {
    auto end = text.find('\n', start);
    std::string piece(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    if (piece.size() > 132) piece.resize(132);
    if (!brtl::trim(piece).empty()) lines.push_back(std::move(piece));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  count = static_cast<int>(lines.size());
}

void Put_Structure_Panels(std::string& cell, std::string& space_group, std::string& atoms) {
  const Structure& st = state().structure;
  cell.clear();
  for (int k = 0; k < 3; ++k) cell += brtl::fmt::edit_f(st.cell.Cell[k], 12, 5);
  for (int k = 0; k < 3; ++k) cell += brtl::fmt::edit_f(st.cell.Ang[k], 10, 4);
  space_group = std::string(st.spg.HM_Symbol.trimmed());
  atoms.clear();
  const int held = std::clamp(st.atoms.Atom_Count, 0, static_cast<int>(st.atoms.Atoms.size()));
  int shown = 0;
  for (int i = 0; i < held; ++i) {
    const AT::ATOM_TYPE& a = st.atoms.Atoms[static_cast<std::size_t>(i)];
    std::string line = "Atom " + std::string(a.Label.trimmed()) + "  " + std::string(a.Chem_Symbol.view()) + "  ";
    for (int k = 0; k < 3; ++k) line += panel_value(a.Coords[k]);
    line += panel_value(a.Biso) + panel_value(a.Occ) + "\r\n";
    if (std::string_view(a.Thermal_Kind.trimmed()) == "aniso") {
      line += std::string(a.Aniso_Kind.view()) + "    ";
      for (float u : a.Aniso) line += brtl::fmt::edit_f(u, 12, 6);
      line += "\r\n";
    }
    if (atoms.size() + line.size() > atoms_panel_bound) break;
    atoms += line;
    ++shown;
  }
  // A panel that cannot show every atom says how many it shows; the job
  // is written from the structure while the panels are as put here.
  if (shown < held)
    atoms = "! " + std::to_string(shown) + " of the " + std::to_string(held) +
            " atoms read are shown: the job holds all of them while the panels are not edited\r\n" + atoms;
  JobState& s = state();
  s.put_cell = cell, s.put_spg = space_group, s.put_atoms = atoms;
  s.atoms_shown = shown, s.atoms_held = held;
  if (kit::WDialogLoaded(dialog_pdf_job)) {
    kit::WDialogSelect(dialog_pdf_job);
    kit::WDialogPutString(1709, cell);
    kit::WDialogPutString(1373, space_group);
    kit::WDialogPutString(1687, atoms);
  }
}

namespace {

// The cell and group panels read into `st`; false when the library cannot
// read them.
bool read_cell_and_group(std::string_view cell, std::string_view space_group, Structure& st) {
  std::istringstream in{std::string(cell)};
  brtl::Vec3f len{}, ang{};
  if (!(in >> len[0] >> len[1] >> len[2] >> ang[0] >> ang[1] >> ang[2])) return false;
  clear_library_errors();
  CM::set_crystal_cell(len, ang, st.cell);
  if (CM::err_crys) return false;
  CS::Set_SpaceGroup(brtl::trim(space_group), st.spg);
  return !CS::err_symm;
}

}  // namespace

void Get_Structure_Panels(std::string_view cell, std::string_view space_group, std::string_view atoms, bool& ok) {
  ok = false;
  state().panel_fault.clear();
  Structure st;
  if (!read_cell_and_group(cell, space_group, st)) return;
  std::vector<std::string> lines;
  int count = 0;
  Split_Panel_Lines(atoms, lines, count);
  int n = 0;
  for (const auto& l : lines) {
    if (brtl::upper(l.substr(0, 4)) != "ATOM") continue;
    ++n;
    // Each value of the line (x, y, z, B, occupancy after the label and
    // the species) one number, as its field holds it: two values run
    // together ("3.94784111.00000") read as another number.
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    for (std::size_t k = 3; k < w.size() && k < 8; ++k) {
      char* end = nullptr;
      const double v = std::strtod(w[k].c_str(), &end);
      if (end == w[k].c_str() + w[k].size() && std::isfinite(v)) continue;
      state().panel_fault = "Atom " + (w.size() > 1 ? w[1] : std::string()) + " of the atoms panel: '" + w[k] +
                            "' is no value its field holds (two values run together?)";
      return;
    }
  }
  if (n == 0) return;
  int status = 0;
  AT::Allocate_Atom_List(n, st.atoms, &status);
  if (status != 0) return;
  BRTL_IO_Formats::Read_QBF_Atoms(lines, 1, count, st.atoms);
  if (library_error() || st.atoms.Atom_Count != n) return;
  state().structure = std::move(st);
  ok = true;
}

void Prepare_Pdf_Job(std::string& file, int& status) {
  file = " ";
  status = 0;
  JobState& s = state();
  kit::WDialogLoad(dialog_pdf_job);
  put_fields();
  if (!s.cell_text.empty() && !s.spg_text.empty() && !s.atoms_text.empty())
    Put_Structure_Panels(s.cell_text, s.spg_text, s.atoms_text);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  kit::WMessageEnable(kit::FieldChanged, true);
  bool imported = false;
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_pdf_job);
    kit::WDialogSelect(dialog_pdf_job);
    if (b == 2) break;
    bool handled = false;
    for (const auto& im : imports)
      if (b == im.button) {
        import_structure(im, imported);
        handled = true;
      }
    if (handled || (b != 1706 && b != 1708)) continue;
    for (const auto& f : real_fields) kit::WDialogGetReal(f.id, s.*f.value);
    std::string name;
    kit::WDialogGetString(1707, name);
    s.output = std::string(brtl::trim(name));
    int radio = 1700;
    kit::WDialogGetRadioButton(1700, radio);
    s.radiation = radio == 2 ? 2 : 1;
    std::string cell, spg, atoms;
    kit::WDialogGetString(1709, cell);
    kit::WDialogGetString(1373, spg);
    kit::WDialogGetString(1687, atoms);
    s.cell_text = cell, s.spg_text = spg, s.atoms_text = atoms;
    // The panels as put from the structure read: the job is that
    // structure, every atom (the atoms panel may show only the first).
    const bool atoms_as_put = !s.put_atoms.empty() && seen_text(atoms) == seen_text(s.put_atoms);
    const bool as_put = atoms_as_put && seen_text(cell) == seen_text(s.put_cell) && seen_text(spg) == seen_text(s.put_spg);
    if (!as_put && !atoms_as_put && s.atoms_shown < s.atoms_held) {
      BRTL_IO_Messages::Show_Error_Message(
          "The atoms panel shows " + std::to_string(s.atoms_shown) + " of the " + std::to_string(s.atoms_held) +
          " atoms read: an edit of it would make a job of the " + std::to_string(s.atoms_shown) +
          " atoms shown only, and it is not taken (import the file again to undo it)");
      continue;
    }
    bool ok = as_put;
    if (!as_put && atoms_as_put) {
      // The cell or the group edited: every atom read, in the cell and
      // group of the panels.
      Structure st = s.structure;
      ok = read_cell_and_group(cell, spg, st);
      if (ok) s.structure = std::move(st);
    } else if (!as_put) {
      Get_Structure_Panels(cell, spg, atoms, ok);
    }
    if (!ok) {
      BRTL_IO_Messages::Show_Error_Message(s.panel_fault.empty() ? std::string("Error reading the atoms panel!")
                                                                 : s.panel_fault);
      continue;
    }
    if (s.output.empty() || !write_job(s.output, imported)) continue;
    file = s.output;
    if (b == 1708) status = -1;
    break;
  }
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(dialog_pdf_job);
}

}  // namespace vireo2006
