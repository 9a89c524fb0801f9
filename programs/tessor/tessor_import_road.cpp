// The start-up import of a diffractometer data set: the P4P file, the
// absorption and integration listings and the reflections (P4P= and RAW=
// arguments, or a .P4P or .RAW file as the first argument).
#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_files.h"
#include "tessor_cif_write.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_program.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

bool RUN_DATA_SET_IMPORT(const std::string& first) {
  const std::size_t dot = brtl::sys::extension_point(first);
  const std::string ext = dot == std::string::npos ? std::string() : brtl::upper(first.substr(dot + 1));
  const std::string arg1(brtl::trim(cmd_arg[1]));
  if (ext == "RAW" && !RAW_import) {
    RAW_import = true;
    RAW_file_name = arg1;
  }
  if ((ext == "P4P" || first == "P4P") && !P4P_import) {
    P4P_import = true;
    P4P_file_name = first == "P4P" ? std::string() : arg1;
  }
  if (!P4P_import && !RAW_import) return false;
  WRITE_TESSOR_TITLE();
  WRITE_TESSOR_TEXT("TESSOR routine : creation of import.cif file", "0");
  if (!P4P_import) {
    ALLOCATE_HKL_ARRAYS();
    // A missing, refused or empty file, or a copy not written, is a failure.
    DATA_SET_IMPORT_FAILED = !READ_RAW_FILE("1") || n_ref <= 0;
    return true;
  }
  FILE_READ_OK = false;
  READ_P4P(P4P_file_name.tstr());
  if (!FILE_READ_OK) {
    WRITE_INFO("");
    WRITE_INFO(" Problem reading .P4P file !");
    WRITE_INFO(" TESSOR will be stopped.");
    DATA_SET_IMPORT_FAILED = true;
    return true;
  }
  // The formula of the compound, for the import CIF.
  std::string formula = CHEMICAL_FORMULA_SUM.tstr();
  if (brtl::adjustl(formula).substr(0, 1) == "?") {
    CHEMICAL_FORMULA_SUM = "C4 H9 N1 O6";
  } else {
    int n = COUNT_WORDS(formula);
    SPECIES_COUNT = 0;
    DECODE_CHEM_STRING(formula, n);
    if (SPECIES_COUNT == 0) {
      WRITE_INFO("");
      WRITE_INFO(" Problem decoding molecule formula in .P4P file !");
      WRITE_INFO(" TESSOR will be stopped.");
      DATA_SET_IMPORT_FAILED = true;
      return true;
    }
    ATOMIC_IDENTIFICATION("");
    if (!SPECIES_IDENTIFIED) {
      DATA_SET_IMPORT_FAILED = true;
      return true;
    }
    MOLECULAR_WEIGHT();
  }
  if (RAW_import) {
    HKL_DIRECTION_COSINES = true;
    SCAN_USED.fill(true);
  } else {
    if (!READ_SHELX_HKL("cos")) {
      DATA_SET_IMPORT_FAILED = true;
      return true;
    }
    if (!HKL_DIRECTION_COSINES) READ_SADABS_FILE();
    // A listing refused is left out of import.cif, and the run says so by
    // its status.
    if (ABS_FILE_REFUSED) DATA_SET_IMPORT_FAILED = true;
  }
  READ_LS_FILES();
  if (LS_FILE_REFUSED) DATA_SET_IMPORT_FAILED = true;
  // The import CIF, then its reflection loop appended; a CIF that could not
  // be written takes no reflections, and the run fails.  A reflection file
  // (SHELX or .raw) that is refused is found before: no import.cif without
  // its reflections takes the place of an earlier one.
  if (!(RAW_import ? READ_RAW_FILE("check") : READ_SHELX_HKL("check"))) {
    DATA_SET_IMPORT_FAILED = true;
  } else if (!CREATE_CIF_P4P_IMPORT("IMPORT")) {
    DATA_SET_IMPORT_FAILED = true;
  } else {
    // A reflection file refused leaves import.cif without its reflections
    // (the file held open is then written alone); one that read is written
    // with it, or not at all when the file cannot be written.
    const bool read = RAW_import ? READ_RAW_FILE("2") : READ_SHELX_HKL("import");
    bool written = read;
    if (CIF_OUTPUT_HOLDS("import.cif")) written = CLOSE_CIF_OUTPUT();
    if (!read || !written) DATA_SET_IMPORT_FAILED = true;
    if (written) {
      WRITE_INFO("");
      WRITE_INFO("    >>> import.cif file has been created.");
      WRITE_INFO("");
    }
  }
  if (EXPERT_MODE && ON_SCREEN) READ_0M_LS_FILE();
  close_log_channel();
  SET_ASIDE_IMPORT_LOG(EXPERT_MODE);
  return true;
}

void SET_ASIDE_IMPORT_LOG(bool keep_copy) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path log = resolve_file_name("tessor.log");
  if (keep_copy) {
    std::string why;
    if (!brtl::sys::copy_file(log, "tessor_import_cif.log", &why)) {
      // Without its copy the log stays where it is, and says why.
      if (open_log_channel("tessor.log", true)) {
        WRITE_INFO("");
        WRITE_INFO(" >>> tessor_import_cif.log cannot be written (" + why + "): tessor.log kept.");
        close_log_channel();
      }
      return;
    }
  }
  fs::remove(log, ec);
}

}  // namespace tessor
