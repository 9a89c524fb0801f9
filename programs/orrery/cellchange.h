// The modeless dialog 115: the space group and the six parameters of cell 1
// changed with edit fields, trackbars and Fine boxes while the 3-D picture
// follows.
#pragma once

#include <string>

namespace orrery {

// Loads dialog 115 with the space group and cell 1 and shows it without
// waiting; all Fine boxes clear, all trackbars coarse.
void Open_Cell_Change_Dialog();
// The space-group symbol and the field states of its crystal system, after
// a space-group change; the cell is not changed.
void Apply_Crystal_System_Limits();
// Builds the typed space group and cell 1 from the dialog and turns the new
// axes into the display frame.  `result` is -1 on entry and 0 at the end
// (also when a bad group or cell was refused and the previous one kept);
// `message` is blanked.
void Apply_Cell_Change(int& result, std::string& message);

// The field events of dialog 115: a trackbar move or a Fine box switch of
// the field given.  True when the field is one of them.
bool Cell_Change_Field_Changed(int field);

}  // namespace orrery
