// The names of the keyword table in their fixed order, and the number of
// each keyword (its position in the table, which is the number of its help
// text).
#pragma once

#include <array>
#include <string_view>

namespace tessor {

// Position decides the number: the first name, ABSENT_HKL, is 1 and the last, ZUNIT, is 170, so a
// name inserted or removed in the middle renumbers all the names after it, and the help texts must
// be moved in step. The order is close to alphabetical but not sorted (CREATE_QBF stands before
// CREATE_CIF, RINT before RHOMB_HEX), so it must not be tidied by sorting or searched by halving.
// The size is written out: a name too many does not compile, while a missing one compiles and
// leaves an empty name at the end.
inline constexpr std::array<std::string_view, 170> KEYWORD_NAMES = {
    "ABSENT_HKL", "ABSORPTION", "ACTA", "ANG", "APPLY_OP", "ATOM", "ATOM_LIST", "BARY", "BEAM", "BVPARM", "CELL",
    "CELL_ESD", "CHEM", "CONN", "CONT", "CREATE_ACE", "CREATE_CEL", "CREATE_QBF", "CREATE_CIF", "CREATE_QOD",
    "CREATE_INS", "CREATE_PCR", "CREATE_PDB", "CREATE_REPORT", "CREATE_SOLVE", "CREATE_TIDY", "CREATE_XYZ", "D_HKL",
    "D_STAR", "DATA_ATOMIC_DENSITY", "DATA_ATOMIC_RADIUS", "DATA_ATOMIC_WEIGHT", "DATA_NEUTRONS", "DATA_XRAYS",
    "DIAG_MAT", "DIFF", "DIR_ANG", "DIST", "DIST_DHA", "DIST_MULT", "DIST_PLUS", "EDIT", "EQUIV_HKL",
    "EULER_TO_KAPPA", "EXIT", "FCF_FILE", "FILE", "FIND_HKL", "FIND_HKL_LIST", "FRIEDEL", "GEN_HKL", "GET_TRANS_MAT",
    "HEADER", "HEX_RHOMB", "HKL", "HKL_DIFF", "HKL_NEG", "HKL_POS", "HKLF5", "INSIDE", "KAPPA_TO_EULER", "LIST_EXTI",
    "LIST_HKL_MAX", "LIST_HKL_FC_MAX", "LIST_KEYS", "LIST_LAUE", "LIST_MATR", "LIST_SG", "MAG", "MAN", "MAN_HTML",
    "MATMUL", "MATRIX", "MENDEL", "MERGE", "MONOCLINIC", "NEWS", "NIGGLI", "OBV_REV", "PAUSE", "PERMUT", "PLANE",
    "Q_HKL", "QVEC", "READ_P4P", "READ_CEL", "READ_CIF", "READ_FACES", "READ_HKLF5", "READ_INS", "READ_NREPORT",
    "READ_PCR", "READ_SPF", "READ_TIDY_OUT", "REC_ANG", "REDUCE_CELL", "REF_ABS_CRYSALIS", "REF_D8V_CU",
    "REF_D8V_MO", "REF_APEX", "REF_DENZO", "REF_EVAL", "REF_KCCD", "REF_SADABS", "REF_SHELX", "REF_SIR",
    "REF_SUPERFLIP", "REF_SUPERNOVA", "REF_X2S", "REF_XCALIBUR", "RESET", "RINT", "RHOMB_HEX", "SAVE_SETTINGS",
    "SEARCH_EXTI", "SEARCH_MONO", "SEARCH_P3P6", "SEARCH_SPGR", "SEARCH_SYMM", "SEARCH_TETRA", "SET", "SETTING",
    "SFAC", "SF_HKL", "SG", "SG_ALL", "SG_EXTI", "SG_INFO", "SG_SUB", "SHANNON", "SHELL", "SHIFT_2TH", "SITE_INFO",
    "SIZE", "SORT", "STAR_K", "STL", "SUPERCELL", "SYMM", "SYST", "THERM", "THERM_SHELX", "THETA", "TITL",
    "TOLMAN_ANGLE", "TRANSLATION", "TRANSMISSION", "TRICLINIC", "TWIN_HEXA", "TWIN_PSEUDO_HEXA", "TWO_THETA",
    "UB_MATRIX", "UNIT", "UPDATE", "USER_MAT", "WAVE", "WEB", "WRITE_ADP", "WRITE_BEAM", "WRITE_CELL", "WRITE_CHEM",
    "WRITE_DEVICE", "WRITE_QVEC", "WRITE_SG", "WRITE_SUPERCELL", "WRITE_SYM_OP", "WRITE_WAVE", "WRITE_ZUNIT",
    "X_WAVE", "ZUNIT",
};

// The number of a main keyword, 1 to 170; 0 when it is none.
constexpr int keyword_number(std::string_view name) {
  // The names are compared whole and with their case, so neither "cell" nor "CELL " with a
  // trailing blank is found; a caller holding a blank-padded keyword has to trim it first. The
  // first match ends the search, which means that a name entered twice would keep the lower
  // number. The search is linear since the table is not in sorted order.
  for (std::size_t i = 0; i < KEYWORD_NAMES.size(); ++i)
    if (KEYWORD_NAMES[i] == name) return static_cast<int>(i) + 1;
  // Zero cannot be mistaken for a keyword, because the count starts at 1. Other spellings the
  // parser accepts, such as CIF, STRUCT or FSTR, are not in the table and end here too.
  return 0;
}

// Each constant below is worked out at compile time from the name, so it follows the table when
// the order changes and nothing has to be renumbered by hand. The compiler does not check the
// spelling, though: a name that is not in the table gives 0 and still builds. This first one finds
// its name at i = 0 and gets 0 + 1 = 1. The constants stand in the order of the table, which makes
// it easy to compare the two lists.
inline constexpr int HELP_NUMBER_ABSENT_HKL = keyword_number("ABSENT_HKL");
inline constexpr int HELP_NUMBER_ABSORPTION = keyword_number("ABSORPTION");
// This is 3. The parser handles CIF, ACTA_OFF and CIF_OFF in the same branch as ACTA, but those
// spellings have no number of their own: keyword_number("CIF") is 0.
inline constexpr int HELP_NUMBER_ACTA = keyword_number("ACTA");
inline constexpr int HELP_NUMBER_ANG = keyword_number("ANG");
inline constexpr int HELP_NUMBER_APPLY_OP = keyword_number("APPLY_OP");
// ATOM is 6 and ATOM_LIST 7. Since whole names are compared, the short name does not match the
// longer one that begins with it, whichever comes first in the table.
inline constexpr int HELP_NUMBER_ATOM = keyword_number("ATOM");
inline constexpr int HELP_NUMBER_ATOM_LIST = keyword_number("ATOM_LIST");
inline constexpr int HELP_NUMBER_BARY = keyword_number("BARY");
inline constexpr int HELP_NUMBER_BEAM = keyword_number("BEAM");
inline constexpr int HELP_NUMBER_BVPARM = keyword_number("BVPARM");
inline constexpr int HELP_NUMBER_CELL = keyword_number("CELL");
inline constexpr int HELP_NUMBER_CELL_ESD = keyword_number("CELL_ESD");
inline constexpr int HELP_NUMBER_CHEM = keyword_number("CHEM");
inline constexpr int HELP_NUMBER_CONN = keyword_number("CONN");
inline constexpr int HELP_NUMBER_CONT = keyword_number("CONT");
inline constexpr int HELP_NUMBER_CREATE_ACE = keyword_number("CREATE_ACE");
inline constexpr int HELP_NUMBER_CREATE_CEL = keyword_number("CREATE_CEL");
// Here the table leaves the alphabet: CREATE_QBF is 18 and CREATE_CIF 19, then CREATE_QOD is 20
// and CREATE_INS 21. Code that depends on these numbers must take them from the constants and not
// from an assumed sorted order.
inline constexpr int HELP_NUMBER_CREATE_QBF = keyword_number("CREATE_QBF");
inline constexpr int HELP_NUMBER_CREATE_CIF = keyword_number("CREATE_CIF");
inline constexpr int HELP_NUMBER_CREATE_QOD = keyword_number("CREATE_QOD");
inline constexpr int HELP_NUMBER_CREATE_INS = keyword_number("CREATE_INS");
inline constexpr int HELP_NUMBER_CREATE_PCR = keyword_number("CREATE_PCR");
inline constexpr int HELP_NUMBER_CREATE_PDB = keyword_number("CREATE_PDB");
inline constexpr int HELP_NUMBER_CREATE_REPORT = keyword_number("CREATE_REPORT");
inline constexpr int HELP_NUMBER_CREATE_SOLVE = keyword_number("CREATE_SOLVE");
inline constexpr int HELP_NUMBER_CREATE_TIDY = keyword_number("CREATE_TIDY");
inline constexpr int HELP_NUMBER_CREATE_XYZ = keyword_number("CREATE_XYZ");
inline constexpr int HELP_NUMBER_D_HKL = keyword_number("D_HKL");
inline constexpr int HELP_NUMBER_D_STAR = keyword_number("D_STAR");
inline constexpr int HELP_NUMBER_DATA_ATOMIC_DENSITY = keyword_number("DATA_ATOMIC_DENSITY");
inline constexpr int HELP_NUMBER_DATA_ATOMIC_RADIUS = keyword_number("DATA_ATOMIC_RADIUS");
inline constexpr int HELP_NUMBER_DATA_ATOMIC_WEIGHT = keyword_number("DATA_ATOMIC_WEIGHT");
inline constexpr int HELP_NUMBER_DATA_NEUTRONS = keyword_number("DATA_NEUTRONS");
inline constexpr int HELP_NUMBER_DATA_XRAYS = keyword_number("DATA_XRAYS");
inline constexpr int HELP_NUMBER_DIAG_MAT = keyword_number("DIAG_MAT");
inline constexpr int HELP_NUMBER_DIFF = keyword_number("DIFF");
inline constexpr int HELP_NUMBER_DIR_ANG = keyword_number("DIR_ANG");
inline constexpr int HELP_NUMBER_DIST = keyword_number("DIST");
inline constexpr int HELP_NUMBER_DIST_DHA = keyword_number("DIST_DHA");
inline constexpr int HELP_NUMBER_DIST_MULT = keyword_number("DIST_MULT");
inline constexpr int HELP_NUMBER_DIST_PLUS = keyword_number("DIST_PLUS");
inline constexpr int HELP_NUMBER_EDIT = keyword_number("EDIT");
inline constexpr int HELP_NUMBER_EQUIV_HKL = keyword_number("EQUIV_HKL");
inline constexpr int HELP_NUMBER_EULER_TO_KAPPA = keyword_number("EULER_TO_KAPPA");
// EXIT has a number, 45, although the parser carries out no action for it when it arrives as a
// line: it is among the silent keywords there. The other leave words, END and QUIT, are not in the
// table and give 0.
inline constexpr int HELP_NUMBER_EXIT = keyword_number("EXIT");
inline constexpr int HELP_NUMBER_FCF_FILE = keyword_number("FCF_FILE");
inline constexpr int HELP_NUMBER_FILE = keyword_number("FILE");
inline constexpr int HELP_NUMBER_FIND_HKL = keyword_number("FIND_HKL");
inline constexpr int HELP_NUMBER_FIND_HKL_LIST = keyword_number("FIND_HKL_LIST");
inline constexpr int HELP_NUMBER_FRIEDEL = keyword_number("FRIEDEL");
inline constexpr int HELP_NUMBER_GEN_HKL = keyword_number("GEN_HKL");
inline constexpr int HELP_NUMBER_GET_TRANS_MAT = keyword_number("GET_TRANS_MAT");
inline constexpr int HELP_NUMBER_HEADER = keyword_number("HEADER");
inline constexpr int HELP_NUMBER_HEX_RHOMB = keyword_number("HEX_RHOMB");
inline constexpr int HELP_NUMBER_HKL = keyword_number("HKL");
inline constexpr int HELP_NUMBER_HKL_DIFF = keyword_number("HKL_DIFF");
inline constexpr int HELP_NUMBER_HKL_NEG = keyword_number("HKL_NEG");
inline constexpr int HELP_NUMBER_HKL_POS = keyword_number("HKL_POS");
inline constexpr int HELP_NUMBER_HKLF5 = keyword_number("HKLF5");
inline constexpr int HELP_NUMBER_INSIDE = keyword_number("INSIDE");
inline constexpr int HELP_NUMBER_KAPPA_TO_EULER = keyword_number("KAPPA_TO_EULER");
inline constexpr int HELP_NUMBER_LIST_EXTI = keyword_number("LIST_EXTI");
inline constexpr int HELP_NUMBER_LIST_HKL_MAX = keyword_number("LIST_HKL_MAX");
inline constexpr int HELP_NUMBER_LIST_HKL_FC_MAX = keyword_number("LIST_HKL_FC_MAX");
inline constexpr int HELP_NUMBER_LIST_KEYS = keyword_number("LIST_KEYS");
inline constexpr int HELP_NUMBER_LIST_LAUE = keyword_number("LIST_LAUE");
inline constexpr int HELP_NUMBER_LIST_MATR = keyword_number("LIST_MATR");
inline constexpr int HELP_NUMBER_LIST_SG = keyword_number("LIST_SG");
inline constexpr int HELP_NUMBER_MAG = keyword_number("MAG");
inline constexpr int HELP_NUMBER_MAN = keyword_number("MAN");
inline constexpr int HELP_NUMBER_MAN_HTML = keyword_number("MAN_HTML");
inline constexpr int HELP_NUMBER_MATMUL = keyword_number("MATMUL");
// MATRIX, number 73, is also written out by name in a message of CHECK_ARG_NB (the one for code
// "9"), so renaming it in the table would leave that message with the old word.
inline constexpr int HELP_NUMBER_MATRIX = keyword_number("MATRIX");
inline constexpr int HELP_NUMBER_MENDEL = keyword_number("MENDEL");
inline constexpr int HELP_NUMBER_MERGE = keyword_number("MERGE");
inline constexpr int HELP_NUMBER_MONOCLINIC = keyword_number("MONOCLINIC");
inline constexpr int HELP_NUMBER_NEWS = keyword_number("NEWS");
inline constexpr int HELP_NUMBER_NIGGLI = keyword_number("NIGGLI");
inline constexpr int HELP_NUMBER_OBV_REV = keyword_number("OBV_REV");
inline constexpr int HELP_NUMBER_PAUSE = keyword_number("PAUSE");
inline constexpr int HELP_NUMBER_PERMUT = keyword_number("PERMUT");
inline constexpr int HELP_NUMBER_PLANE = keyword_number("PLANE");
inline constexpr int HELP_NUMBER_Q_HKL = keyword_number("Q_HKL");
inline constexpr int HELP_NUMBER_QVEC = keyword_number("QVEC");
// The READ_ names run from 85 to 94 without a gap, READ_P4P first even though it would be sorted
// later. Adding another reader at the end of the group, after READ_TIDY_OUT, would push REC_ANG
// from 95 to 96 and raise the numbers after it by one as well.
inline constexpr int HELP_NUMBER_READ_P4P = keyword_number("READ_P4P");
inline constexpr int HELP_NUMBER_READ_CEL = keyword_number("READ_CEL");
inline constexpr int HELP_NUMBER_READ_CIF = keyword_number("READ_CIF");
inline constexpr int HELP_NUMBER_READ_FACES = keyword_number("READ_FACES");
inline constexpr int HELP_NUMBER_READ_HKLF5 = keyword_number("READ_HKLF5");
inline constexpr int HELP_NUMBER_READ_INS = keyword_number("READ_INS");
inline constexpr int HELP_NUMBER_READ_NREPORT = keyword_number("READ_NREPORT");
inline constexpr int HELP_NUMBER_READ_PCR = keyword_number("READ_PCR");
inline constexpr int HELP_NUMBER_READ_SPF = keyword_number("READ_SPF");
inline constexpr int HELP_NUMBER_READ_TIDY_OUT = keyword_number("READ_TIDY_OUT");
inline constexpr int HELP_NUMBER_REC_ANG = keyword_number("REC_ANG");
inline constexpr int HELP_NUMBER_REDUCE_CELL = keyword_number("REDUCE_CELL");
// The fourteen REF_ names take 97 to 110, with REDUCE_CELL at 96 and RESET at 111 on either side.
// A test for the group by range, first to last, holds only as long as no other name is put between
// them.
inline constexpr int HELP_NUMBER_REF_ABS_CRYSALIS = keyword_number("REF_ABS_CRYSALIS");
inline constexpr int HELP_NUMBER_REF_D8V_CU = keyword_number("REF_D8V_CU");
inline constexpr int HELP_NUMBER_REF_D8V_MO = keyword_number("REF_D8V_MO");
inline constexpr int HELP_NUMBER_REF_APEX = keyword_number("REF_APEX");
inline constexpr int HELP_NUMBER_REF_DENZO = keyword_number("REF_DENZO");
inline constexpr int HELP_NUMBER_REF_EVAL = keyword_number("REF_EVAL");
inline constexpr int HELP_NUMBER_REF_KCCD = keyword_number("REF_KCCD");
inline constexpr int HELP_NUMBER_REF_SADABS = keyword_number("REF_SADABS");
inline constexpr int HELP_NUMBER_REF_SHELX = keyword_number("REF_SHELX");
inline constexpr int HELP_NUMBER_REF_SIR = keyword_number("REF_SIR");
inline constexpr int HELP_NUMBER_REF_SUPERFLIP = keyword_number("REF_SUPERFLIP");
inline constexpr int HELP_NUMBER_REF_SUPERNOVA = keyword_number("REF_SUPERNOVA");
inline constexpr int HELP_NUMBER_REF_X2S = keyword_number("REF_X2S");
inline constexpr int HELP_NUMBER_REF_XCALIBUR = keyword_number("REF_XCALIBUR");
inline constexpr int HELP_NUMBER_RESET = keyword_number("RESET");
inline constexpr int HELP_NUMBER_RINT = keyword_number("RINT");
inline constexpr int HELP_NUMBER_RHOMB_HEX = keyword_number("RHOMB_HEX");
inline constexpr int HELP_NUMBER_SAVE_SETTINGS = keyword_number("SAVE_SETTINGS");
inline constexpr int HELP_NUMBER_SEARCH_EXTI = keyword_number("SEARCH_EXTI");
inline constexpr int HELP_NUMBER_SEARCH_MONO = keyword_number("SEARCH_MONO");
inline constexpr int HELP_NUMBER_SEARCH_P3P6 = keyword_number("SEARCH_P3P6");
inline constexpr int HELP_NUMBER_SEARCH_SPGR = keyword_number("SEARCH_SPGR");
inline constexpr int HELP_NUMBER_SEARCH_SYMM = keyword_number("SEARCH_SYMM");
inline constexpr int HELP_NUMBER_SEARCH_TETRA = keyword_number("SEARCH_TETRA");
inline constexpr int HELP_NUMBER_SET = keyword_number("SET");
inline constexpr int HELP_NUMBER_SETTING = keyword_number("SETTING");
inline constexpr int HELP_NUMBER_SFAC = keyword_number("SFAC");
inline constexpr int HELP_NUMBER_SF_HKL = keyword_number("SF_HKL");
// SG is 125. The spelling SPGR, which counts as a library keyword, is not an entry of this table,
// so keyword_number("SPGR") gives 0; SEARCH_SPGR, at 118, is a keyword of its own.
inline constexpr int HELP_NUMBER_SG = keyword_number("SG");
inline constexpr int HELP_NUMBER_SG_ALL = keyword_number("SG_ALL");
inline constexpr int HELP_NUMBER_SG_EXTI = keyword_number("SG_EXTI");
inline constexpr int HELP_NUMBER_SG_INFO = keyword_number("SG_INFO");
inline constexpr int HELP_NUMBER_SG_SUB = keyword_number("SG_SUB");
inline constexpr int HELP_NUMBER_SHANNON = keyword_number("SHANNON");
inline constexpr int HELP_NUMBER_SHELL = keyword_number("SHELL");
inline constexpr int HELP_NUMBER_SHIFT_2TH = keyword_number("SHIFT_2TH");
inline constexpr int HELP_NUMBER_SITE_INFO = keyword_number("SITE_INFO");
inline constexpr int HELP_NUMBER_SIZE = keyword_number("SIZE");
inline constexpr int HELP_NUMBER_SORT = keyword_number("SORT");
inline constexpr int HELP_NUMBER_STAR_K = keyword_number("STAR_K");
inline constexpr int HELP_NUMBER_STL = keyword_number("STL");
inline constexpr int HELP_NUMBER_SUPERCELL = keyword_number("SUPERCELL");
inline constexpr int HELP_NUMBER_SYMM = keyword_number("SYMM");
// SYST is 140. The parser treats CMD, COMMAND, DOS and DOS_COMMAND like SYST when it tells words
// past the bound, but none of those four is in the table, so a caller must turn them into SYST
// before asking for a number.
inline constexpr int HELP_NUMBER_SYST = keyword_number("SYST");
inline constexpr int HELP_NUMBER_THERM = keyword_number("THERM");
inline constexpr int HELP_NUMBER_THERM_SHELX = keyword_number("THERM_SHELX");
inline constexpr int HELP_NUMBER_THETA = keyword_number("THETA");
inline constexpr int HELP_NUMBER_TITL = keyword_number("TITL");
inline constexpr int HELP_NUMBER_TOLMAN_ANGLE = keyword_number("TOLMAN_ANGLE");
inline constexpr int HELP_NUMBER_TRANSLATION = keyword_number("TRANSLATION");
inline constexpr int HELP_NUMBER_TRANSMISSION = keyword_number("TRANSMISSION");
inline constexpr int HELP_NUMBER_TRICLINIC = keyword_number("TRICLINIC");
inline constexpr int HELP_NUMBER_TWIN_HEXA = keyword_number("TWIN_HEXA");
inline constexpr int HELP_NUMBER_TWIN_PSEUDO_HEXA = keyword_number("TWIN_PSEUDO_HEXA");
inline constexpr int HELP_NUMBER_TWO_THETA = keyword_number("TWO_THETA");
inline constexpr int HELP_NUMBER_UB_MATRIX = keyword_number("UB_MATRIX");
inline constexpr int HELP_NUMBER_UNIT = keyword_number("UNIT");
inline constexpr int HELP_NUMBER_UPDATE = keyword_number("UPDATE");
inline constexpr int HELP_NUMBER_USER_MAT = keyword_number("USER_MAT");
inline constexpr int HELP_NUMBER_WAVE = keyword_number("WAVE");
inline constexpr int HELP_NUMBER_WEB = keyword_number("WEB");
// The WRITE_ names, 158 to 168, often repeat words that are keywords themselves: WRITE_CELL is 160
// and CELL 11, WRITE_WAVE 167 and WAVE 156, WRITE_ZUNIT 168 and ZUNIT 170. Writing a constant with
// the wrong one of such a pair gives a valid number for another help text, and nothing reports it.
inline constexpr int HELP_NUMBER_WRITE_ADP = keyword_number("WRITE_ADP");
inline constexpr int HELP_NUMBER_WRITE_BEAM = keyword_number("WRITE_BEAM");
inline constexpr int HELP_NUMBER_WRITE_CELL = keyword_number("WRITE_CELL");
inline constexpr int HELP_NUMBER_WRITE_CHEM = keyword_number("WRITE_CHEM");
inline constexpr int HELP_NUMBER_WRITE_DEVICE = keyword_number("WRITE_DEVICE");
inline constexpr int HELP_NUMBER_WRITE_QVEC = keyword_number("WRITE_QVEC");
inline constexpr int HELP_NUMBER_WRITE_SG = keyword_number("WRITE_SG");
inline constexpr int HELP_NUMBER_WRITE_SUPERCELL = keyword_number("WRITE_SUPERCELL");
inline constexpr int HELP_NUMBER_WRITE_SYM_OP = keyword_number("WRITE_SYM_OP");
inline constexpr int HELP_NUMBER_WRITE_WAVE = keyword_number("WRITE_WAVE");
inline constexpr int HELP_NUMBER_WRITE_ZUNIT = keyword_number("WRITE_ZUNIT");
inline constexpr int HELP_NUMBER_X_WAVE = keyword_number("X_WAVE");
// ZUNIT closes the list: i = 169 gives 170, the size of the table. Once a keyword is appended,
// this constant no longer marks the end, so a loop over the numbers has to take
// KEYWORD_NAMES.size() as its bound.
inline constexpr int HELP_NUMBER_ZUNIT = keyword_number("ZUNIT");

}  // namespace tessor
