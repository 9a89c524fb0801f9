// Dialog 184: a QBF job file for the pair-distribution-function program,
// from a structure typed in or imported (CIF, QBF, PCR or SHELX file) and
// the calculation parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

inline constexpr int dialog_pdf_job = 184;

void register_pdf_job_dialog();

// The dialog.  file: blank, or the written job file; status 0 (saved or
// cancelled) or -1 (written, and the PDF program is to be run on it).
void Prepare_Pdf_Job(std::string& file, int& status);

// The module's structure as the three panel texts (also put into fields
// 1709, 1373 and 1687 when dialog 184 is loaded).
void Put_Structure_Panels(std::string& cell, std::string& space_group, std::string& atoms);
// The three panel texts read into the module's structure; false when the
// library cannot read them (nothing of the structure is changed then).
void Get_Structure_Panels(std::string_view cell, std::string_view space_group, std::string_view atoms, bool& ok);
// The lines of a panel text: the pieces ended by a line feed, without it
// and without a carriage return before it, and a last unended piece; blank
// pieces dropped; at most `max_lines`.
void Split_Panel_Lines(std::string_view text, std::vector<std::string>& lines, int& count, int max_lines = 400);

// Forgets the module state (panels, parameters, structure).
void reset_pdf_job();

}  // namespace vireo2006
