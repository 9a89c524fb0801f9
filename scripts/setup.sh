#!/usr/bin/env bash
# Installs, from Debian packages, whatever the suite needs to build and test
# and is not on this machine yet.  Safe to run again.
set -euo pipefail
pkgs=(cmake ninja-build g++ libgomp1 clang lld libomp-dev libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev xvfb xauth libfftw3-dev liblapack-dev fonts-dejavu-core
      libqt6opengl6-dev libglu1-mesa-dev qt6-qpa-plugins libgl1-mesa-dri  # the OpenGL surface (llvmpipe under Xvfb)
      python3 python3-gemmi gemmi python3-cctbx fiu-utils locales
      ghostscript python3-pil python3-ezdxf qt6-svg-dev hp2xx
      texlive-latex-base texlive-latex-recommended texlive-latex-extra texlive-lang-french poppler-utils
      openbox xdotool)
# fonts-dejavu-core: the font the windows are drawn in (Qt's "Sans Serif");
# every test draws and measures its texts in its six faces alone (the
# fontconfig configuration cmake/brtl.cmake makes), whatever other fonts the
# machine holds.
# lld: the linker of both builds (the test programs link in a third of the
# time); without it the default linker is used.
# clang and libomp-dev: the sanitizer build of scripts/test.sh is a clang
# build, so that every run compiles the whole suite with both compilers.
# python3-gemmi, gemmi and python3-cctbx: only the tests use them (the written
# CIFs are read by gemmi's validate command and by iotbx.cif in strict mode).
# ghostscript, python3-pil, python3-ezdxf, qt6-svg-dev and hp2xx: only the tests
# use them (the exported plots are read back: PostScript painted by ghostscript,
# HPGL converted by hp2xx,
# PNG, BMP and PCX decoded by PIL, DXF read by ezdxf, SVG drawn by Qt's
# renderer).
# locales: the sources from which the tests and the sweep make a German
# locale (decimal commas) with localedef, in folders of their own.
# fiu-utils: the hostile-input sweep (tools/sweep) makes writes and closes
# fail with a full disk through its preload (fiu-run), on the normal build.
# openbox and xdotool: only the tests use them (the kit's windows under a
# window manager's frames, and its own close pressed as keys).
# The texlive packages and poppler-utils: the tests labelled "latex" make the
# manual and the structural report into PDFs and read their text back.
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
