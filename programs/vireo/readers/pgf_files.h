// The plot file (.PGF): the plot settings and every pattern with its
// points; without the points it is a template for a result plot (.TPL).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireo::readers {

// The lines of the file for mode "save"/"last" (everything) or
// "PRF_template" (no points); the date line from the local clock.
std::vector<std::string> pgf_lines(std::string_view mode);
// Writes the file: "save" and "PRF_template" ask for the name, "last"
// writes last.pgf in the program folder.
void save_as_pgf(std::string_view mode);
// Reads data_file_name ("PGF") or the remembered template ("TPL").
void lecture_fichier_pgf(std::string_view mode);
inline std::string template_file_name;
// Reflection texts read from a plot file's "X Y COMMENT" or "X Y TEXT"
// block: loaded, and the pattern whose points they label.
inline bool pgf_texts_loaded = false;
inline int pgf_text_pattern = 0;
// The File commands: open a plot file (112), save as a template (708),
// open and apply a template (709).
void open_pgf_file();
void open_prf_template();

}  // namespace vireo::readers
