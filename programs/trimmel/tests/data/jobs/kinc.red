 Incommensurate vector (0.3 0 0) in P 4/m, domain averaged
INPFILkinc.hkl
OUTFILkinc
CELL 5 5 7 90 90 90
WAVE 0.71073
SPGR P 4/m
HKL_T 1
KVEC 0.3 0 0
DOMAI
