/*
 * Draws a frame in two passes. The first records the cell, axes, atoms, bonds, magnetic atoms and
 * polyhedra, with the rotation around them, through the gl:: calls into one list that is kept from
 * frame to frame. The second sets background, lights and projection with real OpenGL calls, then
 * walks that list and the lists it calls, turning each recorded step into its OpenGL or GLU call.
 * The fixed state must have been set once beforehand in the same context, as the redraw does not
 * repeat it.
 */
#include "jqx_render.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "jqx_gl.h"
#include "jqx_magnetic.h"
#include "jqx_model.h"
#include "jqx_scene.h"
#include "jqx_view.h"

namespace jqx {

namespace {
// Zero until the first redraw takes a list number; later frames record under the same number.
unsigned frame_list = 0;

// One quadric serves all shapes, so each case sets its orientation before drawing; otherwise the
// flipped normals of a disk would carry over to the next sphere. A sphere uses its one recorded
// count for both slices and stacks.
void quadric(const gl::Call& c, GLUquadric* q) {
  switch (c.op) {
    case gl::Op::Sphere:
      gluQuadricOrientation(q, GLU_OUTSIDE);
      gluSphere(q, c.v[0], static_cast<int>(c.v[1]), static_cast<int>(c.v[1]));
      break;
    case gl::Op::Cylinder:
      gluQuadricOrientation(q, GLU_OUTSIDE);
      gluCylinder(q, c.v[0], c.v[1], c.v[2], static_cast<int>(c.v[3]), 1);
      break;
    case gl::Op::Disk:
      gluQuadricOrientation(q, GLU_INSIDE);
      gluDisk(q, 0, c.v[0], static_cast<int>(c.v[1]), 1);
      break;
    default: break;
  }
}

// Plays a recorded list with OpenGL, the lists it calls included.
void replay(unsigned list, GLUquadric* q, int depth) {
  // An unknown list number draws nothing, and nesting deeper than 16 stops, so lists that call
  // each other cannot recurse without end.
  const auto& lists = gl::recorder().lists;
  auto it = lists.find(list);
  if (it == lists.end() || depth > 16) return;
  for (const gl::Call& c : it->second) {
    const float* v = c.v.data();
    switch (c.op) {
      case gl::Op::CallList: replay(c.list, q, depth + 1); break;
      case gl::Op::Push: glPushMatrix(); break;
      case gl::Op::Pop: glPopMatrix(); break;
      case gl::Op::Translate: glTranslatef(v[0], v[1], v[2]); break;
      case gl::Op::Rotate: glRotatef(v[0], v[1], v[2], v[3]); break;
      case gl::Op::Scale: glScalef(v[0], v[1], v[2]); break;
      case gl::Op::Material: glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, v); break;
      case gl::Op::Begin: glBegin(static_cast<GLenum>(v[0])); break;
      case gl::Op::End: glEnd(); break;
      case gl::Op::Normal: glNormal3fv(v); break;
      case gl::Op::Vertex: glVertex3fv(v); break;
      case gl::Op::LineWidth: glLineWidth(v[0]); break;
      case gl::Op::Colour: glColor3fv(v); break;
      // This saves lighting switches, lights and materials, but not line width or current colour,
      // which outlast the matching pop.
      case gl::Op::PushAttrib: glPushAttrib(GL_LIGHTING_BIT); break;
      case gl::Op::PopAttrib: glPopAttrib(); break;
      case gl::Op::Lighting:
        if (v[0] != 0.0f)
          glEnable(GL_LIGHTING);
        else
          glDisable(GL_LIGHTING);
        break;
      case gl::Op::Sphere:
      case gl::Op::Cylinder:
      case gl::Op::Disk: quadric(c, q); break;
      case gl::Op::GenList:
      case gl::Op::NewList:
      case gl::Op::EndList: break;
    }
  }
}
}  // namespace

void Init_Scene() {
  glReadBuffer(GL_BACK);
  glDrawBuffer(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_BLEND);
  // Recorded scalings would change the length of normals and so the brightness; this makes them
  // unit length again.
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Build_Text_Font();
}

void Draw_Cell() {
  const View_State& v = view();
  if (!v.cell || v.cell->hidden) return;
  // With lighting on, the plain colour set below would be ignored in favour of the material.
  gl::lighting(false);
  gl::line_width(v.cell->line_width);
  gl::colour({v.cell->colour[0], v.cell->colour[1], v.cell->colour[2]});
  if (v.cell->multiple) {
    const auto& b = Box();
    // Limits are cut toward zero and the upper one is excluded: a box from -1.2 to 2.7 along a
    // gives outlines at i = -1, 0 and 1.
    for (int i = static_cast<int>(std::trunc(b[0])); i < static_cast<int>(std::trunc(b[1])); ++i)
      for (int j = static_cast<int>(std::trunc(b[2])); j < static_cast<int>(std::trunc(b[3])); ++j)
        for (int k = static_cast<int>(std::trunc(b[4])); k < static_cast<int>(std::trunc(b[5])); ++k) {
          V3 t = Frac_To_Cart({static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)});
          gl::push();
          gl::translate(t[0], t[1], t[2]);
          gl::call_list(v.cell->outline_list);
          gl::pop();
        }
  } else {
    gl::call_list(v.cell->outline_list);
  }
  gl::lighting(true);
}

void Draw_Axes() {
  const View_State& v = view();
  if (!v.axes || v.axes->hidden) return;
  V3 o = Frac_To_Cart(v.axes->origin);
  gl::push();
  gl::translate(o[0], o[1], o[2]);
  gl::call_list(v.axes->axes_list);
  gl::pop();
}

void Draw_Scene(const Quat& q) {
  View_State& v = view();
  Box();
  // The structure part of the frame, recorded.
  if (frame_list == 0) frame_list = gl::gen_list();
  gl::new_list(frame_list);
  V3 c = v.centre;
  float angle = 0;
  V3 axis{};
  Quaternion_To_Axis_Angle(q, angle, axis);
  // Together with the two translations below, a point p ends at R(p - c): the structure turns
  // about the view centre, which lands on the origin, the middle of the projection.
  gl::translate(-c[0], -c[1], -c[2]);
  gl::push();
  gl::translate(c[0], c[1], c[2]);
  // A zero axis has no direction to turn about, so the rotation is left out.
  if (Vector_Length(axis) > 0.0f) gl::rotate(angle, axis[0], axis[1], axis[2]);
  gl::translate(-c[0], -c[1], -c[2]);
  if (!scene().molecule_mode) {
    Draw_Cell();
    Draw_Axes();
  }
  Draw_Atoms();
  Draw_Bonds();
  Draw_Magnetic_Atoms();
  // With blending on, polyhedra of alpha below 1 mix with what is already in the buffer; drawn
  // last, they let the atoms and bonds inside show through.
  Draw_Polyhedra();
  gl::pop();
  gl::end_list();

  glClearColor(v.clear_colour[0], v.clear_colour[1], v.clear_colour[2], v.clear_colour[3]);
  glMaterialfv(GL_FRONT, GL_SPECULAR, v.specular.data());
  glMateriali(GL_FRONT, GL_SHININESS, v.shininess);
  // The picture fills the drawing area: the scene's extent spans its
  // shorter side, the longer one shows more around it at the same scale.
  const int w = std::max(v.width, 1), h = std::max(v.height, 1), mn = std::min(w, h);
  // The viewport counts the device's pixels: on a screen of a pixel ratio
  // of 2 the picture covers the whole area, not its lower-left quarter.
  const double r = v.pixel_ratio > 0 ? v.pixel_ratio : 1.0;
  auto device = [r](int n) { return static_cast<int>(std::lround(n * r)); };
  glViewport(device(v.pan[0]), device(v.pan[1]), device(w), device(h));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  double s = v.extent * v.zoom;
  // Half-widths of the visible area: a window of 800 by 400 has mn = 400, giving sx = 2s and sy =
  // s.
  const double sx = s * w / mn, sy = s * h / mn;
  glOrtho(-sx, sx, -sy, sy, -10 * s, 10 * s);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLightfv(GL_LIGHT0, GL_AMBIENT, v.light_ambient.data());
  glLightfv(GL_LIGHT0, GL_DIFFUSE, v.light_diffuse.data());
  // OpenGL transforms the position by the current matrix; set while that is the identity, the
  // light stays fixed to the viewer and does not turn with the structure.
  glLightfv(GL_LIGHT0, GL_POSITION, v.light_position.data());
  GLUquadric* quad = gluNewQuadric();
  gluQuadricNormals(quad, GLU_SMOOTH);
  gluQuadricDrawStyle(quad, GLU_FILL);
  replay(frame_list, quad, 0);
  gluDeleteQuadric(quad);
  v.group_changed = v.box_changed = v.cell_changed = false;
}

}  // namespace jqx
