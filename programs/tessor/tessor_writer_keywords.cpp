// The keywords that write other programs' input files from the current job:
// their arguments and the input file behind the output name.
#include <string>
#include <string_view>

#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_recip_chem.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_writers.h"

#include "tessor_cif_write.h"

namespace tessor {

namespace {

// The last position of an argument word, -1 when it is not given.
int word_at(std::string_view w) {
  // Later matches overwrite earlier ones, which the ISO and ANIS comparison in read_request relies
  // on. The loop is bounded by both the argument count and the array size.
  int at = -1;
  for (int i = 0; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i)
    if (brtl::trim(arg_string[static_cast<std::size_t>(i)]) == w) at = i;
  return at;
}
bool has_word(std::string_view w) { return word_at(w) >= 0; }

// The request of a writer keyword: the switches are cleared each time, the
// FILE= name is kept until another one is given.
void read_request(WRITER_REQUEST& rq, bool shelx) {
  // Without `shelx` the four atom switches are not touched, so only OUT and the name can change.
  rq.out = has_word("OUT");
  if (shelx) {
    rq.no_h = has_word("NO_H");
    rq.purge = has_word("PURGE");
    // ISO and ANIS clear each other: the later one holds.
    rq.iso = word_at("ISO") > word_at("ANIS");
    // For "ISO ANIS" the positions are 0 and 1, so iso is false and anis true. With neither word
    // both are -1, and the strict comparison leaves both false.
    rq.anis = word_at("ANIS") > word_at("ISO");
  }
  // The name is looked for in the whole argument line, not in the split words. When FILE= is
  // absent or read_free_text fails, the earlier name stays.
  const std::string line(arg_line);
  const std::size_t p = line.find("FILE=");
  if (p != std::string::npos) {
    std::string v;
    if (read_free_text(std::string_view(line).substr(p + 5), 256, v)) rq.file_name = AS_TYPED(brtl::trim(v));
  }
}

// Parser and dispatcher both test the spellings through this function, so a new alias added here
// reaches both.
bool is_solve(std::string_view k) {
  return one_of(k, {"CREATE_SOLVE", "CREATE_TO_SOLVE", "CREATE_FILES_TO_SOLVE", "SOLVE"});
}

bool is_tidy(std::string_view k) { return one_of(k, {"CREATE_TIDY", "CREATE_TIDY_FILE", "CREATE_TIDY_INPUT_FILE"}); }

// A blank result stands for "no such file", so callers need only test for empty; a set flag with a
// blank name counts as unknown too.
std::string known(bool flag, const Text256& name) {
  return flag ? std::string(brtl::trim(name.str())) : std::string();
}

}  // namespace

void CREATE_SOLVE_INPUT_FILES() {
  if (SOLVE_REQUEST.sir) CREATE_SIR_FILE();
  if (SOLVE_REQUEST.shelxt) CREATE_SHELXT_FILE();
  if (SOLVE_REQUEST.superflip) CREATE_SUPERFLIP_EDMA_FILE();
}

// Only fills requests; the files are written later by RUN_WRITER_KEYWORD from the same globals.
// True means the keyword was recognised, even when its request was refused.
bool IDENTIFICATION_WRITER_KEYWORDS(std::string_view k) {
  if (k == "CREATE_QBF") {
    read_request(QBF_REQUEST, false);
    return true;
  }
  if (k == "CREATE_INS") {
    read_request(INS_REQUEST, true);
    return true;
  }
  if (k == "CREATE_PCR") {
    // PCR_REQUEST has its own type, so a temporary request carries the arguments. It starts with
    // the kept name, otherwise a call without FILE= would blank it on the way back.
    WRITER_REQUEST rq;
    rq.file_name = PCR_REQUEST.file_name;
    read_request(rq, false);
    PCR_REQUEST.out = rq.out;
    PCR_REQUEST.file_name = rq.file_name;
    PCR_REQUEST.multi = has_word("MP");
    PCR_REQUEST.iso = has_word("ISO") || has_word("FORCE_ISO");
    return true;
  }
  if (is_solve(k)) {
    SOLVE_CHOICES& c = SOLVE_REQUEST;
    // Choices of an earlier call must not carry over into this one.
    c = {};
    if (nb_arg < 1) {
      c.sir = c.shelxt = c.superflip = true;
      return true;
    }
    for (int i = 0; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i) {
      const std::string a = U_CASE_STRING(brtl::trim(arg_string[static_cast<std::size_t>(i)]));
      // Three letters are enough, so SIR97 selects SIR. One word can set two switches: SPF_JANA
      // matches SPF here and the JANA test below. substr from 0 accepts words shorter than the
      // length asked.
      const std::string a3 = a.substr(0, 3);
      if (a3 == "SIR") c.sir = true;
      if (a3 == "SXT") c.shelxt = true;
      if (a3 == "SPF" || a.substr(0, 9) == "SUPERFLIP") c.superflip = true;
      if (a == "SPF_PROT") c.spf_protein = true;
      if (a == "JANA" || a == "SPF_JANA" || a == "SUPERFLIP_JANA") c.spf_jana = true;
    }
    return true;
  }
  // Nothing to read: the dispatcher calls the SIR writer directly, without SOLVE_REQUEST.
  if (k == "SIR" || k == "SIR97") return true;
  if (k == "CREATE_QOD") {
    QOD_OPTIONS& o = QOD_REQUEST;
    // The reset below would clear the name as well, so it is saved first and put back.
    const std::string kept = o.file_name;
    o = {};
    o.file_name = kept;
    o.poly = has_word("POLY");
    o.mole = has_word("MOLE");
    o.no_h = has_word("NO_H");
    o.run = has_word("RUN");
    WRITER_REQUEST rq;
    rq.file_name = kept;
    read_request(rq, false);
    o.out = rq.out;
    o.file_name = rq.file_name;
    return true;
  }
  if (k == "ABIN") {
    // Cleared first, so that every early return below leaves no request standing.
    ABIN_REQUESTED = false;
    if (!Expert_mode) {
      WRITE_INFO("");
      WRITE_INFO(" ABIN keyword available only in EXPERT mode !");
      WRITE_INFO("");
      return true;
    }
    // Without a name: the SHELX file the job was read from.
    if (nb_arg < 1 && brtl::trim(INS_FILE_NAME.view()).empty()) {
      CHECK_ARG_NB("0", "ABIN");
      return true;
    }
    std::string name = nb_arg < 1 ? std::string(brtl::trim(INS_FILE_NAME.view())) : AS_TYPED(brtl::trim(arg_string[0]));
    // A name with an extension is read again as free text; one without gets .INS, so job becomes
    // job.INS.
    if (nb_arg >= 1 && brtl::sys::extension_point(name) != std::string::npos) {
      std::string v;
      read_free_text(name, 256, v);
      name = std::string(brtl::trim(v));
    } else if (nb_arg >= 1) {
      name += ".INS";
    }
    // INS_FILE_NAME is replaced only once the file is found; a failed name leaves the earlier one
    // in place.
    if (!NAMED_INPUT_FOUND(name)) return true;
    INS_FILE_NAME = name;
    ABIN_REQUESTED = true;
    return true;
  }
  if (is_tidy(k)) {
    read_request(TIDY_REQUEST, false);
    // Any argument beginning with OUT asks for the echo.
    for (int i = 0; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i)
      if (arg_string[static_cast<std::size_t>(i)].substr(0, 3) == "OUT") TIDY_REQUEST.out = true;
    return true;
  }
  return false;
}

bool RUN_WRITER_KEYWORD(std::string_view k) {
  const std::string cif = known(CIF_FILE_KNOWN, CIF_FILE_NAME);
  const std::string ins = known(INS_FILE_KNOWN, INS_FILE_NAME);
  const std::string pcr = known(INPUT_PCR, PCR_FILE_NAME);
  // The first structure file known, CIF before SHELX before PCR.
  auto first_input = [&](void (*writer)(std::string_view, std::string_view)) {
    // Exactly one call is made. With no file known the writer still runs, with a blank name and
    // kind.
    if (!cif.empty())
      writer(cif, "CIF");
    else if (!ins.empty())
      writer(ins, "INS");
    else if (!pcr.empty())
      writer(pcr, "PCR");
    else
      writer("", "");
    return true;
  };
  if (k == "CREATE_QBF") return first_input(CREATE_QBF_FILE);
  if (is_tidy(k)) return first_input(CREATE_TIDY_FILE);
  if (k == "CREATE_QOD") return first_input(CREATE_QOD_FILE);
  if (k == "SIR" || k == "SIR97") {
    CREATE_SIR_FILE();
    return true;
  }
  if (is_solve(k)) {
    // Either a formula or SFAC/UNIT contents will do; with neither, no file is written.
    if (!CHEM_KNOWN && !SFAC_UNIT_KNOWN) {
      WRITE_INFO("");
      WRITE_INFO("  !! Chemical formula is missing !!");
      WRITE_INFO("");
      return true;
    }
    // The estimate has to precede the writers, which run next; a Z_UNIT other than 1 is kept.
    if (Z_UNIT == 1) ESTIMATE_ZUNIT();
    CREATE_SOLVE_INPUT_FILES();
    // A run with Superflip alone does not write this CIF.
    if (SOLVE_REQUEST.sir || SOLVE_REQUEST.shelxt) CREATE_STRUCT_CIF();
    return true;
  }
  if (k == "ABIN") {
    if (ABIN_REQUESTED) READ_INS_AND_ADD_ABIN();
    // The request is used up, so running the keyword again without a new parse does not edit the
    // file twice.
    ABIN_REQUESTED = false;
    return true;
  }
  if (k == "CREATE_PCR") {
    // Unlike first_input, each known source gets its own call: with both a CIF and a SHELX file
    // the writer runs twice. A known PCR file is not used as a source, so alone it leads to the
    // default name.
    if (!cif.empty()) CREATE_PCR_FILE(cif, "CIF");
    if (!ins.empty()) CREATE_PCR_FILE(ins, "INS");
    if (cif.empty() && ins.empty()) CREATE_PCR_FILE("tessor.pcr", "");
    return true;
  }
  if (k == "CREATE_INS") {
    // The instructions kept from the SHELX file read last.
    if (INS_FILE_KNOWN) READ_INS_SHELX_LINES();
    // The kept instructions are read before any writer call. The SHELX file itself is never passed
    // as the source, so when it is the only file known the default name is used.
    if (!cif.empty()) CREATE_INS_FILE(cif, "CIF");
    if (!pcr.empty()) CREATE_INS_FILE(pcr, "PCR");
    if (cif.empty() && pcr.empty()) CREATE_INS_FILE("tessor.ins", "");
    return true;
  }
  return false;
}

}  // namespace tessor
