// The open commands of the File menu that read pattern and raw data files,
// and the single-crystal scan commands.
#pragma once

namespace vireo {

// Opens a pattern file (command 101) or a raw data file (102): the format
// dialog, the file dialog, then the reading driver.  False when the store
// is full (the command's own message was shown).
void open_pattern_file(bool raw);
// Command 110: a buffer file's data files, read under the format chosen.
void open_buffer_file();
// Command 2017: a PRF result file chosen in the file dialog.  False when
// the settings' result format has no reader in this build.
bool open_prf_file();
// Commands 2015/2016: the previous (-1) or next (+1) of the series on
// screen, the blocks of a CIF file, the numbered files of a run
// (root_n.ext) or the PRF files of the folder; nothing past either end.
void step_prf_file(int direction);
// Command 103: the kind of the result file, then the file.
void open_rietveld_file();
// Previous (-1) or next (+1) scan; 220 chooses one from the list; the
// HKLrama commands "rewind", "stop", "forward".  False when no scan data
// are loaded (the caller answers as for other data).
bool scan_step_command(int step);
void select_scan_command();
void hklrama_command(int id);
// Command 613: the data of the fit (named by a fit result on screen) read
// again after the reset, keeping the wavelengths and the resolution kind
// and reading the resolution file again.
void reload_data_file();

}  // namespace vireo
