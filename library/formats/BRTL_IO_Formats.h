// Module BRTL_IO_Formats: structure and job file formats.
#pragma once

#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_cif.h"
#include "BRTL_IO_Formats_cif_write.h"
#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_keys.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_maggroup.h"
#include "BRTL_IO_Formats_molecules.h"
#include "BRTL_IO_Formats_pcr.h"
#include "BRTL_IO_Formats_points.h"
#include "BRTL_IO_Formats_qbf.h"
#include "BRTL_IO_Formats_qbf_magnetic.h"
#include "BRTL_IO_Formats_shelx.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Formats_write.h"
#include "BRTL_IO_Formats_write_molecules.h"
