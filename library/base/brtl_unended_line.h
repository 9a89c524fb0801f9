// Whether the last line read from a unit had its line end: a file whose
// last line has none was copied or downloaded in part and broken off there,
// where a reader of fixed columns tells a field cut short from a whole one.
#pragma once

namespace brtl::units {

// The last record read_line gave ended at the file's end without its line
// end (the file's last line, unended); false for a line read whole, a unit
// not open, and before the first read.
bool last_line_unended(int unit);

}  // namespace brtl::units
