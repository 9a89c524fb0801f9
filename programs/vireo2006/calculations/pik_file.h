// The peak-fitting input file ".pik" in its two kinds, constant wavelength
// (header line with "Ang_init") and time of flight: the reader fills the
// job (Fit_Job, Fit_Settings and the plot's background points and peaks),
// the writers put a refined job (values and codes of Fit_Vector) into a
// file that reads back into the same job.  No GUI call besides the
// library's message boxes, so that both plotting programs can use them.
#pragma once

#include <fstream>
#include <string>

#include "calculations/fit_job.h"

namespace vireo2006 {

// Reads lines until one whose first non-blank character is not "!"; the
// line is returned with its leading blanks removed, cut to 150 characters.
bool Next_Pik_Line(std::istream& in, std::string& line, int& line_no);

// Reads `file_name` into the job.  On an error the message (naming the
// file and the line) is shown, failed is set true and the job, settings
// and lists keep what they held before the call.
void Read_Pik_File(const std::string& file_name, bool& failed);

// The name stem of a data file: up to its last "." in the file-name part
// (the whole name when there is none or the "." stands first).
std::string Pik_Stem(const std::string& data_file_name);

// Write the refined job; they return the file written ("" when none).
// The time-of-flight writer never replaces a file: past stem_99.pik it
// says so and writes nothing.
std::string Write_CW_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                              const std::string& x_label);
std::string Write_TOF_Pik_File(float chi2, const std::string& data_file_name, const std::string& title,
                               const std::string& x_label);

}  // namespace vireo2006
