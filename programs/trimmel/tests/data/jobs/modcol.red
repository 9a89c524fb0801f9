 Modified column layout
INPFILmodcol.col
OUTFILmodcol
CELL 5 6 7 90 100 90
WAVE 0.71073
SPGR P 21/c
HKL_T 9
