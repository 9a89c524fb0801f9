// The OpenGL surface of the kits: a widget drawn with fixed-function OpenGL
// (compatibility profile) by a paint routine of the program.  Qt side, for
// the kits only.
#pragma once

#include <QImage>
#include <QOpenGLWidget>

#include <functional>
#include <string>

namespace glsurface {

class Surface : public QOpenGLWidget {
 public:
  explicit Surface(QWidget* parent = nullptr);

  // Runs with the surface's context current, whenever it is drawn.
  void set_paint(std::function<void()> paint) { paint_ = std::move(paint); }
  // Mouse events: kind 1 press, 2 release, 3 move.
  void set_mouse(std::function<void(int kind, const QMouseEvent* e)> mouse) { mouse_ = std::move(mouse); }
  // Draws now and gives the picture (the surface's pixels, top row first).
  QImage picture();

 protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  std::function<void()> paint_;
  std::function<void(int, const QMouseEvent*)> mouse_;
};

// Saves a picture as BMP, JPEG or PNG (format 0, 1, 2), quality 100 and
// 600 dots per inch.  False when the file cannot be written, with the
// system's reason in `why` where the write gave one.
bool save_picture(const QImage& picture, const std::string& file, int format, std::string* why = nullptr);

}  // namespace glsurface
