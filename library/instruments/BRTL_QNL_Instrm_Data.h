// The instrument-data module BRTL_QNL_Instrm_Data: numor records, data
// folders and decompression, counts laid out as images, numor blocks and
// readers, and adding numors into powder patterns.
#pragma once

#include "BRTL_QNL_Instrm_Data_records.h"
#include "BRTL_QNL_Instrm_Data_folders.h"
#include "BRTL_QNL_Instrm_Data_blocks.h"
#include "BRTL_QNL_Instrm_Data_powder.h"
#include "BRTL_QNL_Instrm_Data_calibration.h"
#include "BRTL_QNL_Instrm_Data_adding.h"
#include "BRTL_QNL_Instrm_Data_instrument.h"
#include "BRTL_QNL_Instrm_Data_counts.h"
#include "BRTL_QNL_Instrm_Data_update.h"
#include "BRTL_QNL_Instrm_Data_sxtal.h"
#include "BRTL_QNL_Instrm_Data_generic.h"
#include "BRTL_QNL_Instrm_Data_listings.h"
