/*
 * Prints the usage text of the console program from a table of string literals fixed at compile
 * time. The caller decides what follows: haulier_main prints it when the command is empty and then
 * stops, while process_command prints it when Read_Run_Options returns true, then shows the
 * command and marks the run as failed. It keeps no state and needs no log, so it can run before
 * haulier.log is opened. The descriptions are plain text with no tie to the code that reads the
 * options, so a changed option or default needs its line here changed by hand.
 */
#include "haulier_help.h"

#include "brtl_units.h"

namespace haulier {

namespace {

// The usage text, one entry a line.
constexpr const char* help_lines[] = {
    "  ",
    "  HAULIER PROGRAM",
    "  ================",
    "  The program HAULIER can be used for retrieving information on the QNL DataBase or for",
    "  creating corrected files from powder diffraction instruments (Kestrel, Merlin, Osprey,...)",
    "  ",
    "  The invocation of the program without arguments produces this information.",
    "  The minimal information for running the program is to provide as arguments the name of",
    "  the instrument and the numors.",
    "  ",
    "  List of possible arguments",
    "  If '-fil myfile' is provided as argument, the arguments containing the instructions",
    "  are written in myfile. In such a case the list of arguments can be extended over",
    "  several lines if each line ends with an ampersand '&', which is considered as a",
    "  continuation character. The arguments then finish with the first line without &.",
    "  ",
    "  Mandatory arguments",
    "  ",
    "  -ins   instrument_name     : Instrument name (Merlin, Kestrel,...)",
    "  -num   num1  [num2 [step]] : Numors from num1 to num2 every step numors. ",
    "                               If step < 0 the multiples of |nstep| are skipped",
    "         n1 n2 ... [n9 n10]  : Up to 5 blocks of range in Numors (2 blocks is the minimum)",
    "  ",
    "  -dir   pathdir             : The program search the data in directory 'pathdir' ",
    "  ",
    "  (Optionals):",
    "  -add                       : Adds all Numors",
    "  -add   [N n ]              : Adds blocks of n Numors between num1 and num2",
    "  -add   [T dT]              : Adds Numors with temperatures within a range of +/- dT ",
    "  -cal   filename            : File name of calibration data for the instrument (including path)",
    "  -zer   zero_shift          : Zero-shift to be applied before writing the data",
    "  -xmin  value               : Minimum 2theta angle for output",
    "  -xmax  value               : Maximum 2theta angle for output",
    "  -ang                       : Angular positions of calibration file are used for a banana detector",
    "  -prm                       : Permutation of alphas according to angular positions is used for a banana detector",
    "  -cod   Codefiles           : Prepends the content of 'codefiles' to the name of the files ",
    "                             : If not given, the instrument name is used for naming the files",
    "  -det   n                   : Create a file with the scan measured by detector n",
    "  -fil   file_instructions   : File containing the directives for run haulier program",
    "  -fmt   0|1|2               : 0 Convert the Numors to INSTR=0 ",
    "                             : 1 Convert the Numors to XYSigma Format (this is the default value)",
    "                             : 2 Convert the Numors to INSTR=5 Format (appropriate for Merlin/Peregrine)",
    "  -inf                       : The program reads only the headers and produces a file called ",
    "                             : 'info_data_inst.inf', listing relevant info on the given numors",
    "  -lab   T                   : Appends the Temperature(in 0.01K) to the name of the files ",
    "  -nor   value               : Normalization value for Monitor normalization",
    "  -tor   value               : Normalization value for Time normalization",
    "  -dex   n_1  n_2 ...nexcl   : Identification numbers of detectors to be excluded ",
    "  -cex   n_1  n_2 ...nexcel  : Identification numbers of cells to be excluded (banana detector)",
    "  -per   value               : Percentage of vertical cells to add for integration (Osprey)",
    "                             : (if not given, Value=100, then all the 128 cells contribute)",
    "                             : Example: -per 31.25 means 128*0.3125=40 central cells contribute",
    "  -yc    year cycle          : Year (4 digits) and cycle(1-4) integer numbers (needs QNL DataBase)",
    "  -mat  file_name            : The UB matrix (SXtals) is read from file file_name instead of using",
    "                             : that of the NUMOR. If file_name is not given, 'ubfrom.raf' is assumed",
    "  ",
    "  ",
    "  Examples of use of this program:",
    "  ",
    "  haulier  -ins merlin -dir c:\\bd_qnl\\data\\merlin  -num 12341 12387 -cod ymn2 -add -fmt 0",
    "  ",
    "  haulier  -ins osprey -dir \\\\qnlfiles\\qnldata\\data\\osprey  -num 85544 85553 -cod test -add -fmt 1",
    "  ",
    "  haulier  -fil run_peregrine",
    "  ",
    "  The content of the file 'run_peregrine' in the last example is formed by the four lines below:",
    "  -ins Peregrine  -dir \"c:\\my_data\\peregrine\"  -num 897965  897972 -add  &",
    "  -fmt 1  -cod \"Feoxal\"  -tor 60.0  -zer 2.53  &",
    "  -cal \"c:\\my_data\\peregrine\\calib_peregrine.cal\"  &",
    "  -cex 867 868 869 870 871 872 2543 2544 2545 2546 2547 2548 2549 2550 2551 2552",
    "  ",
};

}  // namespace

// Writes straight to the standard output unit and not through both, so the text does not enter
// haulier.log. It neither ends the run nor sets its status: without arguments the program then
// stops with status 0, while after a refused command process_command calls set_run_failed and the
// status is 1. That caller shows the refused command after this long text, which keeps it near the
// closing prompt.
void Write_Help_Text() {
  // The array gives the bound of the loop, so a line is added or removed in the table alone. Each
  // entry there has to keep its comma: the language joins two neighbouring literals into one, and
  // two lines would come out as a single one without an error. Entries of two blanks are the
  // spacing lines, and a doubled backslash in the example paths is printed as one.
  for (const char* l : help_lines) brtl::units::write_line(brtl::units::stdout_unit, l);
}

}  // namespace haulier
