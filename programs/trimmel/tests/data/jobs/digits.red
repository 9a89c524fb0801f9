 Values of more than four digits: scale, tolerance, cell and wavelength
INPFILdigits.hkl
OUTFILdigits
CELL 5.123456 6 7 90 100.12345 90
WAVE 0.709317
SPGR P 21/c
HKL_T 1
SCALE 1.23456
EPSIL 0.012345
