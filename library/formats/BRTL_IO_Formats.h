// Module BRTL_IO_Formats: structure and job file formats.
#pragma once

#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_keys.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_molecules.h"
#include "BRTL_IO_Formats_qbf.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Formats_write.h"
#include "BRTL_IO_Formats_write_molecules.h"
