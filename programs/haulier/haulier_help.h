// The usage text of Haulier.
#pragma once

namespace haulier {

// The 71 lines of the usage text on standard output.
void Write_Help_Text();

}  // namespace haulier
