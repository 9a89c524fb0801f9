// The reference listings: the CIF items of a diffractometer preset, the
// computing items of a data-collection suite and the CIF lines and
// literature references of the structure and absorption programs, shown on
// the screen and, with CIF output, appended to tessor.cif.
#pragma once

#include <string_view>

namespace tessor {

// The block of one reference code ("KCCD", "APEX", "D8V_CU", "D8V_MO",
// "X2S", "SUPERNOVA", "XCALIBUR", "EVAL", "DENZO", "SHELX", "SIR", "SPF",
// "SADABS", "ABS_CRYSALIS"; exact case).  Any other code writes nothing.
// The CIF part goes to tessor.cif when ACTA mode or the per-keyword CIF
// request is on: after what the open CIF stream holds, else appended to the
// file (created when missing); a file that cannot be written is reported.
void WRITE_REF(std::string_view code);

// The reference requests raised by the REF keywords (and by an archive CIF
// input for the diffractometer of the settings).
bool reference_requested(std::string_view code);
void request_reference(std::string_view code);
void clear_reference_requests();
// The code of a reference keyword spelling; empty for other keywords.
std::string_view reference_code(std::string_view keyword);

// The REF keywords: the parser raises the request and reads the CIF
// option, the dispatcher writes the block; true when `k` is one of them.
bool IDENTIFICATION_REFERENCE_KEYWORDS(std::string_view k);
bool RUN_REFERENCE_KEYWORD(std::string_view k);

// The reference step of a batch run: with CIF output on, the requested
// device and program references in their fixed order.
void RUN_BATCH_REFERENCES();

}  // namespace tessor
