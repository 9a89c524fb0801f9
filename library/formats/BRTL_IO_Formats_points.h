// The ATOM lines of a range of QBF lines as a list of named points.
#pragma once

#include <span>
#include <string>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Every line of first..last whose columns 1-4 read "ATOM" (any case) is read
// as an atom line; a line read without error gives the next point: its name
// the atom's label, its position the atom's coordinates, its tag 0.  The
// caller sizes the list (Allocate_Point_List) for every ATOM line of the
// range; a list without room for the next point gives " Too many ATOM lines
// for the point list: room for <n> points" and the points read so far.
// Num_Points becomes the number of points read; the error state is the one
// of the last ATOM line read.
void Read_QBF_Points(std::span<const std::string> lines, int first, int last,
                     BRTL_Geometry_Calc::POINT_LIST_TYPE& points);

}  // namespace BRTL_IO_Formats
