// The whole GUI kit.
#pragma once

#include "kit_boxes.h"
#include "kit_colour.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "kit_editor.h"
#include "kit_files.h"
#include "kit_input.h"
#include "kit_menu.h"
#include "kit_opengl.h"
#include "kit_process.h"
#include "kit_viewer.h"
