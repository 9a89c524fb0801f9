// Start values of the report, device, keyword and reference tables; parts
// of TESSOR_INIT.
#pragma once

namespace tessor {

// CIF options, separator lines, SQUEEZE file, logos and title colours.
void init_archive_and_report();
// The current CIF experiment items, the ten device presets and the software
// lines of the literature references.
void init_device_presets();
// The keyword table and the keyword-help selection.
void init_keyword_table();
// The reference blocks of the structure programs and the absorption texts.
void init_reference_texts();

}  // namespace tessor
