  info  My instrument
wave 1.2
WAVE_LIMITS 0.7, 5.5
GEOM 2 Eulerian_4C
DET_TYPE Flat ipsd 1
DIM_XZP 100 50 4 2
TILT_ANGLES 0 0 0.00005
SETTING 0 1 0 1 0 0 0 0 1
UBMAT
1 0 0
0 2
0
0 0 4 ignored
NUM_ANG 2
ANG_LIMITS
  Gamma -5 120 0.5 2
  Omega 0 360
 0 1
UNKNOWN keyword line
DET_ALPHAS
1 2 3 4
5 6 7 8
