 Propagation vector (1/2 0 0) in P 4/m
INPFILkvec.hkl
OUTFILkvec
CELL 5 5 7 90 90 90
WAVE 0.71073
SPGR P 4/m
HKL_T 1
KVEC 0.5 0 0
